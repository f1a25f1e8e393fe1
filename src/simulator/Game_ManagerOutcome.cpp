// Game_Manager: the end of a level (payout, progress, failure) and moving on.

#include <array>

#include "foundation/LevelRecords.h"
#include "foundation/PlayerData.h"
#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsCatalogue.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/RewardedAd.h"
#include "platform/device/Notice.h"
#include "platform/ui/Text.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/WorldTags.h"
#include "simulator/flight/AeroplaneAudio.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {

// What completing a level brings for the next one (by the completed level's number).
struct NextLevelRow {
    int plane;              // index stored for the next level; -1 leaves "Plane" alone
    const char* unlockKey;  // a plane granted on the way, or null
    int price;              // taken for that plane when the balance covers it
};

// Row level - 1 holds what follows a level, so the row order must match the level numbers. There
// are 29 rows for 30 levels: the last one has no successor, and On_Next shows the final panel for
// it.
constexpr std::array<NextLevelRow, 29> kNextLevel{{
    {-1, nullptr, 0},                    // 1
    {1, Keys::Aeroplane2Unlocked, 300},  // 2
    {1, Keys::Aeroplane2Unlocked, 300},  // 3
    {0, nullptr, 0},                     // 4
    {1, nullptr, 0},                     // 5
    {2, Keys::Aeroplane3Unlocked, 350},  // 6
    {1, nullptr, 0},                     // 7
    {3, Keys::Aeroplane4Unlocked, 600},  // 8
    {3, nullptr, 0},                     // 9
    {1, nullptr, 0},                     // 10
    {4, Keys::Aeroplane5Unlocked, 700},  // 11
    {0, nullptr, 0},                     // 12
    {4, nullptr, 0},                     // 13
    {0, nullptr, 0},                     // 14
    {0, nullptr, 0},                     // 15
    {2, nullptr, 0},                     // 16
    {1, nullptr, 0},                     // 17
    {4, nullptr, 0},                     // 18
    {1, nullptr, 0},                     // 19
    {3, nullptr, 0},                     // 20
    {0, nullptr, 0},                     // 21
    {0, nullptr, 0},                     // 22
    {1, nullptr, 0},                     // 23
    {2, nullptr, 0},                     // 24
    {0, nullptr, 0},                     // 25
    {0, nullptr, 0},                     // 26
    {4, nullptr, 0},                     // 27
    {4, nullptr, 0},                     // 28
    {1, nullptr, 0},                     // 29
}};

// In the one case of every other panel of the level.
constexpr const char* kFinalMessage =
    "YOU HAVE COMPLETED ALL LEVELS OF THIS MODE. GO TO THE MENU AND SELECT ANOTHER ONE";

void HideRectBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
}

}  // namespace

void Game_Manager::On_complete() {
    int done = Prefs::GetInt(Keys::LevelComplete);
    int level = Prefs::GetInt(Keys::Level);
    if (done <= level && done < kLevelCount) Prefs::SetInt(Keys::LevelComplete, done + 1);
    // However the level got here, it is complete: nothing pauses or steers it now.
    isLevelCompleted = true;
    playPanel->SetActive(false);
    miniMap->SetActive(false);
    gamePlay_active_plane->SetActive(false);
    preCompletePanel->SetActive(false);
    adloadingpanel->SetActive(true);
    StartCoroutine(PanelCoroutine(2));
    ccom = true;
    AddScore();
    AnalyticsCatalogue::LevelComplete(levelIndex);
    // The flight up to here is kept; it can be watched again from the panel.
    ReplaySystem* replays = ReplaySystem::Find();
    if (replays) replays->FlightEnded(FlightOutcome::Completed, totalvalue);
    ShowReplayOffer(replays && replays->lastFlight() && replays->lastFlight()->level == levelIndex + 1);
    ShowFlightTime();
}

void Game_Manager::AddScore() {
    totalvalue = checkPointValue + coinsValue + 100;
    levelBonus->text = "100";
    checkPoints->text = std::to_string(checkPointValue);
    coins->text = std::to_string(coinsValue);
    PlayerData::AddCurrency(totalvalue);
    LevelRecords::Record(LevelRecords::Mode::Career, levelIndex + 1, totalvalue);
}

// Counts the shown total up by at most one coin a call, with a sound for each. The timer runs at
// five times game time, so the default interval of 0.05 passes in 0.01 s. At 60 calls a second
// each call adds about 0.083, so the count rises by one every call.
void Game_Manager::CoinCounter() {
    if (!ccom) return;
    timer += Time::deltaTime() * 5.0f;
    if (i < totalvalue && timer >= CountInterval) {
        ++i;
        total->text = std::to_string(i);
        timer = 0.0f;
        SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.coincompleteSound);
    }
}

// Cheap tests come first, and the world is searched by tag only when the flight is still open on a
// water level.
bool Game_Manager::WaterOffered() const {
    if (!IsWaterLevel(levelIndex) || waterDropped_ || !world_) return false;
    if (!gamePlay_active_plane || !gamePlay_active_plane->activeInHierarchy()) return false;
    if (const PlayerManager* plane = activePlayer(); !plane || plane->isCompleted() || plane->isDead())
        return false;
    // PlayerManager::Checkpoint switches a flown ring off, so a last ring still switched on means
    // the route is unfinished.
    const Transform& root = world_->transform();
    for (SceneObject* ring : CollectTagged(root, {"LastCheckPoints"}))
        if (ring->activeSelf()) return false;  // the route first
    Vector3 at = gamePlay_active_plane->transform().position();
    std::vector<SceneObject*> goals = CollectTagged(root, {"Completed"});
    // With no goal in the world there is no distance to measure, so the drop is offered anywhere.
    if (goals.empty()) return true;
    for (SceneObject* goal : goals) {
        // Height is left out. A goal 600 m away in x and 500 m in z is about 781 m off and within
        // the default 800; at 600 m in both it is about 849 m and too far.
        Vector3 d = goal->transform().position() - at;
        if (Vector2{d.x, d.z}.magnitude() <= waterRange) return true;
    }
    return false;
}

void Game_Manager::On_Fire() {
    // One drop a level run; none once the goal itself has ended the flight, or a crash has.
    const PlayerManager& plane = Deref(activePlayer());
    if (waterDropped_ || plane.isCompleted() || plane.isDead()) return;
    waterDropped_ = true;
    if (waterButton) waterButton->SetActive(false);
    Deref(activePlayer()).waterParticles->SetActive(true);
    StartCoroutine(GameUp());
}

Coroutine Game_Manager::GameUp() {
    co_await WaitForSeconds{3.0f};
    // Flown into the drop zone meanwhile: that goal's own completion ends the level. Crashed
    // meanwhile: the level has failed, and a wreck's water completes nothing.
    const PlayerManager& plane = Deref(activePlayer());
    if (plane.isCompleted() || plane.isDead()) co_return;
    // The level is won: the flight display goes (nothing to pause or steer now) and the plane
    // flies on in view under the pre-complete panel; On_complete takes it away.
    isLevelCompleted = true;
    playPanel->SetActive(false);
    miniMap->SetActive(false);
    if (auto* audio = gamePlay_active_plane->GetComponent<AeroplaneAudio>()) audio->stop_Sound();
    if (SoundManager::instance) SoundManager::instance->musicVolume = 0.0f;
    SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.completeSound);
    preCompletePanel->SetActive(true);
    co_await WaitForSeconds{4.0f};
    Deref(instance()).On_complete();
}

void Game_Manager::On_Failed() {
    AnalyticsCatalogue::LevelFail(levelIndex);
    ReplaySystem* replays = ReplaySystem::Find();
    if (replays) replays->FlightEnded(FlightOutcome::Crashed, 0);
    ShowReplayOffer(replays && replays->lastFlight() && replays->lastFlight()->level == levelIndex + 1);
    playPanel->SetActive(false);
    miniMap->SetActive(false);
    adloadingpanel->SetActive(true);
    StartCoroutine(PanelCoroutine(3));
}

// Stored levels 1 to 29 lead on to the next level; a value outside that range brings up the final
// panel.
void Game_Manager::On_Next() {
    ButtonSFX();
    int level = Prefs::GetInt(Keys::Level);
    if (level >= 1 && level <= static_cast<int>(kNextLevel.size())) {
        // Level counts from 1, so being below the list's size means that a world file for the next
        // level exists.
        if (level < static_cast<int>(levels.size())) {
            const NextLevelRow& row = kNextLevel[static_cast<size_t>(level - 1)];
            Prefs::SetInt(Keys::Level, level + 1);
            if (row.unlockKey) {
                // A plane already owned is not paid for again.
                bool owned = Prefs::GetInt(row.unlockKey) == 1;
                // The old value must be read before this write, or the plane would count as owned
                // and never be charged. The unlock does not depend on the balance: after level 2,
                // a balance of 500 drops to 200, while one of 100 stays as it is.
                Prefs::SetInt(row.unlockKey, 1);
                if (!owned && PlayerData::currency >= row.price) PlayerData::DeductCurrency(row.price);
            }
            if (row.plane >= 0) Prefs::SetInt(Keys::Plane, row.plane);
            completePanel->SetActive(false);
            loadingPanel->SetActive(true);
            // The new Level and Plane are stored before the load begins, so the next scene can
            // read them.
            StartCoroutine(LoadingScene("Game_Play"));
        }
    } else {
        completePanel->SetActive(false);
        finalPanel->SetActive(true);
        finalPanelText->text = kFinalMessage;
    }
    HideRectBanner();
}

// Leaves for the menu with the level moved on by one, but without the plane choice or unlock that
// On_Next takes from its table. The time scale is global, so it is put back to 1 here rather than
// carried into the menu.
void Game_Manager::On_FinalMenu() {
    Time::setTimeScale(1.0f);
    ButtonSFX();
    int level = Prefs::GetInt(Keys::Level);
    // With 30 worlds listed, 29 becomes 30 and 30 stays.
    if (level < static_cast<int>(levels.size())) Prefs::SetInt(Keys::Level, level + 1);
    StartCoroutine(LoadingScene("Menu"));
    Prefs::SetInt(Keys::Home, 1);
    HideRectBanner();
}

void Game_Manager::ShowRewardedAd(int offerKind) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Log::Warning("There is no ad manager to show a rewarded ad.");
        Notice::Show(AdsManager::kNoVideoText);
        return;
    }
    // A finished ad pays through CoinsRewardGiven; when none can be shown the player is told
    // (the manager requests a new one).
    ads->ShowRewardBasedVideo(offerKind, [] { Notice::Show(AdsManager::kNoVideoText); });
}

// Only asks for the advert. The money comes later through CoinsRewardGiven, and after that this
// does nothing.
void Game_Manager::RewardedVideo() {
    if (rewardPaid_) return;
    ShowRewardedAd(2);
}

void Game_Manager::CoinsRewardGiven() {
    // One double payout per level.
    if (rewardPaid_) return;
    rewardPaid_ = true;
    total->text = std::to_string(2 * totalvalue);
    PlayerData::AddCurrency(totalvalue);
    LevelRecords::Record(LevelRecords::Mode::Career, levelIndex + 1, 2 * totalvalue);
    if (rewardedButton) rewardedButton->SetActive(false);
}

}  // namespace tv
