/*
 * Checks the game's base services on a real engine: the wallet kept both in memory and in the
 * settings store, the two kinds of singleton, the event bus and the object pool. The wallet tests
 * change the store behind PlayerData's back to show which of the two balances counts. The
 * singleton and pool tests build scene objects and, where an object is destroyed, play a frame
 * before looking. Log, store, wallet and the singletons' instances are static, while each test
 * gets an engine of its own.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestComponent.h"
#include "foundation/EventManager.h"
#include "foundation/PlayerData.h"
#include "foundation/PoolManager.h"
#include "foundation/Singleton.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {

// Deriving from Singleton<Keeper> gives this class an instance pointer of its own, shared with no
// other singleton. The scene JSON below creates it by its registered name.
class Keeper : public Singleton<Keeper> {};
TV_TEST_COMPONENT(Keeper);

namespace {

class FoundationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        PlayerData::currency = 0;
        // The pointer is static and outlives a test's engine; the event test needs to begin with
        // no bus at all.
        EventManager::eventManager = nullptr;
    }
    Engine engine;
    // Plays one frame, input first and then the engine. Tests call it after a Destroy or a scene
    // load, so that pending removals are carried out before they look.
    void Frame() {
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
    }
};

TEST_F(FoundationTest, WalletFirstLoadResetsTheStore) {
    Prefs::SetInt("Level", 4);
    PlayerData::LoadCurrency();  // no "Cash" yet: a fresh start
    EXPECT_TRUE(Log::Contains("Player data has been reset."));
    EXPECT_FALSE(Prefs::HasKey("Level"));
    // The default of -1 tells a stored 0 from a missing key: the reset must write "Cash", or the
    // next load would reset again.
    EXPECT_EQ(Prefs::GetInt("Cash", -1), 0);
}

TEST_F(FoundationTest, WalletAddsToTheStoredBalanceAndDeductKeepsZero) {
    PlayerData::LoadCurrency();
    Prefs::SetInt("Cash", 500);  // changed elsewhere; memory still says 0
    // The sum starts from the stored 500, not from the 0 in memory: 525, where memory alone would
    // give 25.
    PlayerData::AddCurrency(25);
    EXPECT_EQ(PlayerData::currency, 525);
    EXPECT_EQ(Prefs::GetInt("Cash"), 525);
    Prefs::SetInt("Cash", 0);
    PlayerData::LoadCurrency();
    PlayerData::DeductCurrency(10);
    EXPECT_EQ(PlayerData::currency, 0) << "nothing is taken from an empty wallet";
    EXPECT_EQ(Prefs::GetInt("Cash", -1), 0);
}

TEST_F(FoundationTest, WalletSaturatesAtTheTopAndRefusesNegativeAdditions) {
    constexpr int kMax = std::numeric_limits<int>::max();
    PlayerData::LoadCurrency();
    Prefs::SetInt("Cash", kMax - 5);
    // The true sum would be 5 above the largest int, so the balance stops at the top. Adding kMax
    // to a full wallet is the extreme case.
    PlayerData::AddCurrency(10);
    EXPECT_EQ(PlayerData::currency, kMax) << "a full wallet stays full, never wraps to a debt";
    EXPECT_EQ(Prefs::GetInt("Cash"), kMax);
    PlayerData::AddCurrency(kMax);
    EXPECT_EQ(PlayerData::currency, kMax);

    Prefs::SetInt("Cash", 100);
    PlayerData::LoadCurrency();
    Log::Clear();
    PlayerData::AddCurrency(-40);     // an addition that takes is a caller's slip
    PlayerData::DeductCurrency(-40);  // and so is a price that gives
    // The balance alone would not show that both calls were refused, since 100 - 40 + 40 is 100
    // again. The two log counts below settle it.
    EXPECT_EQ(PlayerData::currency, 100);
    EXPECT_EQ(Prefs::GetInt("Cash"), 100);
    EXPECT_EQ(Log::Count("PlayerData.AddCurrency(-40)"), 1);
    EXPECT_EQ(Log::Count("PlayerData.DeductCurrency(-40)"), 1);
    for (const auto& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
}

// The game never stores a debt: one found in the store (shown as a negative balance, and
// added to) is repaired to 0 where the balance is read, with one warning.
TEST_F(FoundationTest, WalletRepairsADebtFoundInTheStore) {
    PlayerData::LoadCurrency();
    Prefs::SetInt("Cash", -500);
    Log::Clear();
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(Prefs::GetInt("Cash"), 0);
    EXPECT_EQ(Log::Count("Stored \"Cash\" is -500, below 0; repaired to 0"), 1);
    Prefs::SetInt("Cash", -20);  // changed elsewhere, as AddCurrency reads it
    // The debt counts as 0 before the addition, giving 30 rather than 10. This repair happens on
    // AddCurrency's own read of the store, without a LoadCurrency in between.
    PlayerData::AddCurrency(30);
    EXPECT_EQ(PlayerData::currency, 30) << "the coins are added to nothing, not to the debt";
    EXPECT_EQ(Prefs::GetInt("Cash"), 30);
    EXPECT_EQ(Log::Count("Stored \"Cash\" is -20"), 1);
    for (const auto& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
}

TEST_F(FoundationTest, LastPlainSingletonWins) {
    SceneObject* a = engine.CreateObject("A");
    auto* first = a->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::instance.get(), first);
    auto* second = engine.CreateObject("B")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::instance.get(), second);
    engine.Destroy(&second->object());
    Frame();
    // The first Keeper is still alive here, yet it does not get its place back: the instance goes
    // from the second one to none.
    EXPECT_FALSE(Keeper::instance) << "a destroyed instance reads as absent";
}

TEST_F(FoundationTest, PersistentSingletonKeepsTheFirstAcrossScenes) {
    // The first scene's Keeper must find the place empty, since a persistent instance that is
    // already there wins.
    Keeper::instance = nullptr;
    Json scene = {
        {"objects",
         Json::array({{{"name", "Keep"},
                       {"components", Json::array({{{"type", "Keeper"}, {"isPersistant", true}}})}}})}};
    ASSERT_TRUE(engine.LoadSceneFromJson("One", scene));
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(engine.LoadSceneFromJson("Two", scene));  // brings a second one
    Frame();
    EXPECT_EQ(Keeper::instance.get(), first);
    int live = 0;
    // The newcomer may still be listed while its removal is pending, so objects already marked for
    // destruction are not counted.
    for (auto* k : engine.FindObjectsOfType<Keeper>()) live += k->alive() && !k->object().destroyRequested();
    EXPECT_EQ(live, 1) << "the newcomer removed itself";
}

TEST_F(FoundationTest, EventBusCallsListenersInOrderAndLogsWithoutABus) {
    EventManager::StartListening("DespawnAll", {nullptr, "x", [] {}});
    EXPECT_TRUE(Log::Contains("one active EventManager"));
    engine.CreateObject("Bus")->AddComponent<EventManager>();
    std::vector<int> calls;
    int owner = 0;
    EventManager::StartListening("DespawnAll", {&owner, "one", [&] { calls.push_back(1); }});
    EventManager::StartListening("DespawnAll", {&owner, "two", [&] { calls.push_back(2); }});
    EventManager::TriggerEvent("DespawnAll");
    EventManager::TriggerEvent("Nothing");
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // A listener is found by its owner and name; the callback plays no part, so nullptr will do.
    // Only "two" is left, and the next trigger adds a single 2.
    EventManager::StopListening("DespawnAll", {&owner, "one", nullptr});
    EventManager::TriggerEvent("DespawnAll");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

class PoolTest : public FoundationTest {
  protected:
    // Builds a pool over templates named T0, T1 and so on; those names are what Spawn is asked
    // for.
    PoolManager* MakePool(std::vector<int> amounts, int templates) {
        std::vector<Ref<SceneObject>> prefabs;
        for (int i = 0; i < templates; ++i) prefabs.push_back(engine.CreateObject(fmt::format("T{}", i)));
        SceneObject* o = engine.CreateObject("Pool");
        // Switched off before the component is added: on an active object the creation step would
        // run at once, with the template and amount lists still empty.
        o->SetActive(false);
        auto* pool = o->AddComponent<PoolManager>();
        pool->objectPrefabs = prefabs;
        pool->amountToBuffer = std::move(amounts);
        o->SetActive(true);  // creation step fills the pool
        return pool;
    }
};

// The list gives only the first template an amount, 5. The other two have no entry and get the
// default of 3.
TEST_F(PoolTest, BufferSizesFollowTheListThenTheDefault) {
    PoolManager* pool = MakePool({5}, 3);
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    EXPECT_EQ(pool->pooledObjects[0].size(), 5u);
    EXPECT_EQ(pool->pooledObjects[1].size(), 3u);
    EXPECT_EQ(pool->pooledObjects[2].size(), 3u);
    for (auto& r : pool->pooledObjects[0]) {
        EXPECT_EQ(r->name, "T0");
        EXPECT_FALSE(r->activeSelf());
        EXPECT_EQ(r->transform().parent(), &pool->containerObject->transform());
    }
    EXPECT_EQ(pool->containerObject->name, "ObjectPool");
    EXPECT_TRUE(pool->objectPrefabs[0]->activeSelf()) << "templates are shown again";
}

TEST_F(PoolTest, SpawnTakesTheOldestAndDespawnAppends) {
    PoolManager* pool = MakePool({3}, 1);
    // A copy of the idle list as it was filled, because Spawn takes entries out of the pool's own
    // list.
    auto idle = pool->pooledObjects[0];
    SceneObject* a = pool->Spawn("T0", Vector3{1, 2, 3}, Quaternion::identity(), false);
    SceneObject* b = pool->Spawn("T0", true);
    EXPECT_EQ(a, idle[0].get());
    EXPECT_EQ(b, idle[1].get());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
    pool->Despawn(a);
    pool->Despawn(b);
    ASSERT_EQ(pool->pooledObjects[0].size(), 3u);
    // The list works as a queue. With idle objects 0, 1 and 2, two spawns take 0 and 1 and leave
    // 2; giving them back makes the order 2, 0, 1, so the longest idle one goes out next.
    EXPECT_EQ(pool->pooledObjects[0][0].get(), idle[2].get());
    EXPECT_EQ(pool->pooledObjects[0][1].get(), a);
    EXPECT_EQ(pool->pooledObjects[0][2].get(), b);
}

TEST_F(PoolTest, EmptyListGivesAFreshCopyThatIsNotTakenBack) {
    PoolManager* pool = MakePool({1}, 1);
    // Takes the only idle object. The last argument decides what an empty list means: true gives
    // nullptr, false a fresh copy.
    pool->Spawn("T0", false);
    EXPECT_EQ(pool->Spawn("T0", true), nullptr) << "only pooled, and none left";
    SceneObject* fresh = pool->Spawn("T0", false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name, "T0 (Clone)");
    pool->Despawn(fresh);
    // The copy does not join the idle list, so extra copies do not make the pool grow beyond its
    // buffer.
    EXPECT_TRUE(pool->pooledObjects[0].empty());
    EXPECT_EQ(fresh->transform().parent(), nullptr) << "left alone";
    EXPECT_EQ(pool->Spawn("Unknown", false), nullptr);
}

}  // namespace
}  // namespace tv
