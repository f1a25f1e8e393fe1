// Game_Manager: watching the flight again (REPLAY on the complete and crashed panels), the
// panel a replay hands back to (shown as it was, paying nothing again), and the line of the
// flight's time against the level's best.

#include <fmt/format.h>

#include "monetisation/AdsManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/device/Notice.h"
#include "platform/ui/Text.h"
#include "simulator/Game_Manager.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {
std::string MinutesText(std::int32_t ms) {
    std::int32_t tenths = (ms + 50) / 100;
    return fmt::format("{}:{:02}.{}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}
}  // namespace

std::string Game_Manager::FlightTimeText(std::int32_t timeMs, std::int32_t bestMs, bool newBest,
                                         std::int32_t bestTotal) {
    if (timeMs < 0) return "";
    std::string line = "TIME " + MinutesText(timeMs);
    if (newBest && bestMs >= 0) return line + "   NEW BEST!  (WAS " + MinutesText(bestMs) + ")";
    if (newBest) return line + "   FIRST BEST";
    // Faster, yet the best paid more (the best goes by the payout first): say so, or the
    // slower best looks wrong.
    if (bestMs >= 0 && timeMs < bestMs && bestTotal > 0)
        return line + "   BEST " + MinutesText(bestMs) + " · " + std::to_string(bestTotal) + " COINS";
    if (bestMs >= 0) return line + "   BEST " + MinutesText(bestMs);
    return line;
}

void Game_Manager::ShowReplayOffer(bool recorded) {
    for (auto& b : replayButtons)
        if (b) b->SetActive(recorded);
}

void Game_Manager::ShowFlightTime() {
    if (!flightTimeText) return;
    const ReplaySystem* replays = ReplaySystem::Find();
    const ReplaySystem::Times times = replays ? replays->lastTimes() : ReplaySystem::Times{};
    flightTimeText->text = FlightTimeText(times.timeMs, times.bestMs, times.newBest, times.bestTotal);
}

void Game_Manager::On_Replay() {
    ButtonSFX();
    ReplaySystem* replays = ReplaySystem::Find();
    auto flight = replays ? replays->lastFlight() : nullptr;
    if (!flight || flight->level != levelIndex + 1) {
        Log::Warning("REPLAY was pressed but this flight was not recorded.");
        Notice::Show("There is no replay of this flight.");
        ShowReplayOffer(false);
        return;
    }
    auto after = failedPanel && failedPanel->activeSelf() ? ReplaySystem::Return::FailedPanel
                                                          : ReplaySystem::Return::CompletePanel;
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
    replays->Play(flight, after, rewardPaid_);
}

void Game_Manager::ReturnToPanel() {
    // The level's statics are the flight's own again (the replay put them back): the panel
    // shows what was paid, and nothing is paid, stored or reported a second time.
    startStepDone_ = true;
    if (gamePlay_active_plane) gamePlay_active_plane->SetActive(false);
    playPanel->SetActive(false);
    miniMap->SetActive(false);
    if (returnPanel_ == 1) {
        levelBonus->text = "100";
        checkPoints->text = std::to_string(checkPointValue);
        coins->text = std::to_string(coinsValue);
        total->text = std::to_string(rewardPaid_ ? 2 * totalvalue : totalvalue);
        i = totalvalue;
        if (rewardedButton && rewardPaid_) rewardedButton->SetActive(false);
        ShowFlightTime();
        completePanel->SetActive(true);
    } else {
        failedPanel->SetActive(true);
    }
    ShowReplayOffer(true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRectBanner();
}

}  // namespace tv
