// The frame's passes call only the behaviours on their lists. Whatever a behaviour does to
// another during a pass (switching it, its object or a parent off or on, moving it, making
// or destroying objects) must show exactly as a walk over every behaviour in order would
// see it: what comes later in the order sees the change in this pass, what came earlier
// has had its turn.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv::test {
namespace {

std::vector<std::string> journal;

class Actor : public Behaviour {
  public:
    std::string label;
    std::function<void()> onStart, onUpdate, onLate;
    void Start() override {
        journal.push_back(label + ".Start");
        if (onStart) onStart();
    }
    void Update() override {
        journal.push_back(label + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        journal.push_back(label + ".Late");
        if (onLate) onLate();
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
};

// Has no Update of its own: its instances leave the Update list on their first call.
class LateOnly : public Behaviour {
  public:
    std::string label;
    void LateUpdate() override { journal.push_back(label + ".Late"); }
};

// Adds the Update its base lacks.
class LateOnlyWithUpdate : public LateOnly {
  public:
    void Update() override { journal.push_back(label + ".Update"); }
};

class EngineFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal.clear();
        Log::Clear();
    }
    Engine engine;

    Actor* Make(const std::string& label, Transform* parent = nullptr) {
        auto* a = engine.CreateObject(label, parent)->AddComponent<Actor>();
        a->label = label;
        return a;
    }
    // Starts everything made so far, then clears the journal.
    void Settle() {
        engine.Step(1.0 / 60.0);
        journal.clear();
    }
    std::vector<std::string> Frame() {
        journal.clear();
        engine.Step(1.0 / 60.0);
        auto seen = journal;
        journal.clear();
        return seen;
    }
};

using Lines = std::vector<std::string>;

TEST_F(EngineFrameTest, SwitchingOthersDuringAPassShowsForThoseLaterInTheOrder) {
    struct Case {
        const char* what;
        std::function<void(Actor&, Actor&, Actor&)> setUp;       // before the frame
        std::function<void(Actor&, Actor&, Actor&)> inBsUpdate;  // a, b, c
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"a later one switched off is not called",
         nullptr,
         [](Actor&, Actor&, Actor& c) { c.setEnabled(false); },
         {"a.Update", "b.Update", "c.OnDisable", "a.Late", "b.Late"}},
        {"an earlier one switched off has had its Update but gets no LateUpdate",
         nullptr,
         [](Actor& a, Actor&, Actor&) { a.setEnabled(false); },
         {"a.Update", "b.Update", "a.OnDisable", "c.Update", "b.Late", "c.Late"}},
        {"a later one switched on is called in this pass",
         [](Actor&, Actor&, Actor& c) { c.setEnabled(false); },
         [](Actor&, Actor&, Actor& c) { c.setEnabled(true); },
         {"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"an earlier one switched on waits for LateUpdate, and the pass goes on after b",
         [](Actor& a, Actor&, Actor&) { a.setEnabled(false); },
         [](Actor& a, Actor&, Actor&) { a.setEnabled(true); },
         {"b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"switched off and on again within the pass: called once",
         nullptr,
         [](Actor&, Actor&, Actor& c) {
             c.setEnabled(false);
             c.setEnabled(true);
         },
         {"a.Update", "b.Update", "c.OnDisable", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"a later one's object switched off",
         nullptr,
         [](Actor&, Actor&, Actor& c) { c.object().SetActive(false); },
         {"a.Update", "b.Update", "c.OnDisable", "a.Late", "b.Late"}},
        {"the parent of an earlier one switched on",
         [](Actor& a, Actor&, Actor&) { a.transform().parent()->object().SetActive(false); },
         [](Actor& a, Actor&, Actor&) { a.transform().parent()->object().SetActive(true); },
         {"b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"moved under an inactive parent: hidden without OnDisable",
         nullptr,
         [](Actor&, Actor& b, Actor& c) {
             b.transform().parent()->object().SetActive(false);  // b's own parent, b keeps going
             c.transform().SetParent(b.transform().parent());
         },
         {"a.Update", "b.Update", "b.OnDisable", "a.Late"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        journal.clear();
        Engine fresh;
        auto make = [&](const std::string& label) {
            SceneObject* holder = fresh.CreateObject(label + "-holder");
            auto* a = fresh.CreateObject(label, &holder->transform())->AddComponent<Actor>();
            a->label = label;
            return a;
        };
        Actor* a = make("a");
        Actor* b = make("b");
        Actor* c = make("c");
        fresh.Step(1.0 / 60.0);  // all started
        if (k.setUp) k.setUp(*a, *b, *c);
        b->onUpdate = [&] { k.inBsUpdate(*a, *b, *c); };
        journal.clear();
        fresh.Step(1.0 / 60.0);
        EXPECT_EQ(journal, k.expected);
    }
}

TEST_F(EngineFrameTest, AnEarlierOneSwitchedOnDoesNotRepeatTheOneRunning) {
    // Several join before the running one: the pass must still go on with the next.
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* c = Make("c");
    Make("d");
    Settle();
    a->setEnabled(false);
    b->setEnabled(false);
    c->onUpdate = [&] {
        a->setEnabled(true);
        b->setEnabled(true);
    };
    EXPECT_EQ(Frame(), (Lines{"c.Update", "d.Update", "a.Late", "b.Late", "c.Late", "d.Late"}));
    c->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "c.Update", "d.Update", "a.Late", "b.Late", "c.Late",
                              "d.Late"}));
}

TEST_F(EngineFrameTest, MadeDuringAFrameStartsOnTheNextAndDestroyedRunsToTheFrameEnd) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Settle();
    Actor* born = nullptr;
    a->onUpdate = [&] {
        born = Make("born");
        engine.Destroy(&b->object());
    };
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "a.Late", "b.Late", "b.OnDisable"}))
        << "the new one waits for Start; the destroyed one finishes its frame";
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Lines{"born.Start", "a.Update", "born.Update", "a.Late", "born.Late"}));

    // Made during Start: its own Start waits for the next frame too.
    Actor* child = nullptr;
    Actor* parent = Make("parent");
    parent->onStart = [&] { child = Make("child"); };
    EXPECT_EQ(Frame(), (Lines{"parent.Start", "a.Update", "born.Update", "parent.Update", "a.Late",
                              "born.Late", "parent.Late"}));
    EXPECT_EQ(Frame(), (Lines{"child.Start", "a.Update", "born.Update", "parent.Update", "child.Update",
                              "a.Late", "born.Late", "parent.Late", "child.Late"}));
    (void)born;
    (void)child;
}

TEST_F(EngineFrameTest, AComponentDestroyedAndAnObjectSwitchedOffBeforeStartAreSkipped) {
    Make("a");
    Actor* b = Make("b");
    Settle();
    engine.Destroy(b);  // the component alone
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "a.Late", "b.Late", "b.OnDisable"}));
    EXPECT_EQ(Frame(), (Lines{"a.Update", "a.Late"}));

    Actor* late = Make("late");
    late->object().SetActive(false);  // before its first frame
    journal.clear();
    EXPECT_EQ(Frame(), (Lines{"a.Update", "a.Late"})) << "no Start while inactive";
    late->object().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"late.Start", "a.Update", "late.Update", "a.Late", "late.Late"}));
}

TEST_F(EngineFrameTest, ACallbackABaseLacksStillRunsWhereADerivedClassAddsIt) {
    auto* plain = engine.CreateObject("plain")->AddComponent<LateOnly>();
    plain->label = "plain";
    auto* full = engine.CreateObject("full")->AddComponent<LateOnlyWithUpdate>();
    full->label = "full";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), (Lines{"full.Update", "plain.Late", "full.Late"})) << "frame " << i;
    // Off and on again: still no Update for the one without, still one for the other.
    plain->setEnabled(false);
    plain->setEnabled(true);
    full->object().SetActive(false);
    full->object().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"full.Update", "plain.Late", "full.Late"}));
}

// ---- systems added during a frame ----

enum class Pass { BeforeFixed, FixedStep, BeforeUpdate, Animate, AfterLate, Present, SceneActivated };
const char* PassName(Pass p) {
    static const char* names[] = {"BeforeFixedUpdate", "FixedStep", "BeforeUpdate",    "Animate",
                                  "AfterLateUpdate",   "Present",   "OnSceneActivated"};
    return names[static_cast<int>(p)];
}

// Counts the passes it is called in.
class CountingSystem : public EngineSystem {
  public:
    int calls[7] = {};
    void BeforeFixedUpdate() override { ++calls[0]; }
    void FixedStep(float) override { ++calls[1]; }
    void BeforeUpdate() override { ++calls[2]; }
    void Animate(float) override { ++calls[3]; }
    void AfterLateUpdate() override { ++calls[4]; }
    void Present(float) override { ++calls[5]; }
    void OnSceneActivated() override { ++calls[6]; }
};

// In one pass, the first time it is called there, adds many systems: enough that the
// engine's list of them has to grow (and move) while that pass walks it.
class SpawningSystem : public CountingSystem {
  public:
    SpawningSystem(Engine& e, Pass p) : engine(e), pass(p) {}
    Engine& engine;
    Pass pass;
    std::vector<CountingSystem*> made;
    int callsInPassWhenMade = -1;
    void Hit(Pass p) {
        if (p != pass || !made.empty()) return;
        for (int i = 0; i < 64; ++i) {
            auto s = std::make_unique<CountingSystem>();
            made.push_back(s.get());
            engine.AddSystem(std::move(s));
        }
    }
    void BeforeFixedUpdate() override {
        CountingSystem::BeforeFixedUpdate();
        Hit(Pass::BeforeFixed);
    }
    void FixedStep(float dt) override {
        CountingSystem::FixedStep(dt);
        Hit(Pass::FixedStep);
    }
    void BeforeUpdate() override {
        CountingSystem::BeforeUpdate();
        Hit(Pass::BeforeUpdate);
    }
    void Animate(float dt) override {
        CountingSystem::Animate(dt);
        Hit(Pass::Animate);
    }
    void AfterLateUpdate() override {
        CountingSystem::AfterLateUpdate();
        Hit(Pass::AfterLate);
    }
    void Present(float dt) override {
        CountingSystem::Present(dt);
        Hit(Pass::Present);
    }
    void OnSceneActivated() override {
        CountingSystem::OnSceneActivated();
        Hit(Pass::SceneActivated);
    }
};

TEST(EngineSystems, ASystemAddedFromInsideEachPassJoinsFromTheNextPassOn) {
    for (Pass pass : {Pass::BeforeFixed, Pass::FixedStep, Pass::BeforeUpdate, Pass::Animate, Pass::AfterLate,
                      Pass::Present, Pass::SceneActivated}) {
        SCOPED_TRACE(PassName(pass));
        Engine engine;
        // Systems on both sides of the spawner, so the walk goes on after the list grows.
        for (int i = 0; i < 3; ++i) engine.AddSystem(std::make_unique<CountingSystem>());
        auto spawner = std::make_unique<SpawningSystem>(engine, pass);
        SpawningSystem* sp = spawner.get();
        engine.AddSystem(std::move(spawner));
        auto after = std::make_unique<CountingSystem>();
        CountingSystem* last = after.get();
        engine.AddSystem(std::move(after));

        const int p = static_cast<int>(pass);
        for (int frame = 0; frame < 4 && sp->made.empty(); ++frame) {
            if (pass == Pass::SceneActivated) {
                ASSERT_TRUE(engine.LoadSceneFromJson("S", Json{{"objects", Json::array()}}));
            }
            engine.Step(0.02);
        }
        ASSERT_EQ(sp->made.size(), 64u);
        // The walk that made them went on to the end of the list it started with.
        EXPECT_EQ(last->calls[p], sp->calls[p]);
        for (CountingSystem* s : sp->made) {
            EXPECT_EQ(s->calls[p], 0) << "called in the pass that made it";
        }

        // From the next pass on they take part like any other.
        int before = sp->calls[p];
        if (pass == Pass::SceneActivated) {
            ASSERT_TRUE(engine.LoadSceneFromJson("S", Json{{"objects", Json::array()}}));
        }
        engine.Step(0.02);
        ASSERT_EQ(sp->calls[p], before + 1);
        for (CountingSystem* s : sp->made) {
            EXPECT_EQ(s->calls[p], 1);
        }
    }
}

// The way it happens in a game: a behaviour asks for a system the engine does not have yet,
// in the middle of a frame (the first ground ray asks for the physics world).
class SystemOnFirstUse : public EngineSystem {
  public:
    explicit SystemOnFirstUse(Engine&) {}
    int presents = 0;
    void Present(float) override { ++presents; }
};

TEST(EngineSystems, ASystemMadeOnFirstUseInsideAnUpdateIsThereFromThen) {
    Engine engine;
    for (int i = 0; i < 5; ++i) engine.AddSystem(std::make_unique<CountingSystem>());
    auto* a = engine.CreateObject("asker")->AddComponent<Actor>();
    SystemOnFirstUse* got = nullptr;
    a->onUpdate = [&] { got = &engine.System<SystemOnFirstUse>(); };
    engine.Step(1.0 / 60.0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(engine.FindSystem<SystemOnFirstUse>(), got);
    EXPECT_EQ(got->presents, 1) << "made before the drawing pass of the same frame";
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(&engine.System<SystemOnFirstUse>(), got) << "made once";
    EXPECT_EQ(got->presents, 2);
}

// A lookup remembers its answer: "none" until a system of the kind comes, then the first
// one of the kind (a kind's later systems and other kinds do not change it).
class OtherSystem : public EngineSystem {};
class DerivedCounting : public CountingSystem {};

TEST(EngineSystems, ALookupSeesASystemThatCameAfterItFoundNoneAndKeepsTheFirstOfItsKind) {
    Engine engine;
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), nullptr);
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), nullptr) << "asked again";
    engine.AddSystem(std::make_unique<OtherSystem>());
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), nullptr);
    auto derived = std::make_unique<DerivedCounting>();
    DerivedCounting* first = derived.get();
    engine.AddSystem(std::move(derived));
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), first) << "a derived kind counts";
    engine.AddSystem(std::make_unique<CountingSystem>());
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), first) << "the first of the kind stays the one";
    EXPECT_EQ(engine.FindSystem<DerivedCounting>(), first);
    EXPECT_NE(engine.FindSystem<OtherSystem>(), nullptr);
    Engine other;
    EXPECT_EQ(other.FindSystem<CountingSystem>(), nullptr) << "each engine its own";
}

}  // namespace
}  // namespace tv::test
