// The level-selection part of MenuManager: unlocking, choosing and rewarded unlocks.

#include <algorithm>

#include "foundation/LevelRecords.h"
#include "foundation/StoredKeys.h"
#include "menu/LevelCard.h"
#include "menu/MenuManager.h"
#include "monetisation/AnalyticsCatalogue.h"
#include "platform/CatchAll.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ui/Button.h"

namespace tv {

namespace {
// Matches the length of the garage's kLevelPlane table; raising it needs more entries there and
// more cards, locks and blinks in the scene lists.
constexpr int kSimulatorLevels = 30;
constexpr int kMiniLevels = 20;

}  // namespace

// A stored count outside 1..max (never written by the game) is read as the nearest
// allowed value, so one bad number cannot hide the rest of the unlocks.
int MenuManager::UnlockedCount(const char* key, int max) {
    int stored = Prefs::GetInt(key);
    // A stored 45 is read as 30 and a stored 0 as 1. The stored number itself is left as it is, so
    // the warning comes back at the next read.
    int n = std::clamp(stored, 1, max);
    if (n != stored)
        Log::Warningf("Stored \"{}\" is {}, outside 1 to {}; showing {} unlocked.", key, stored, max, n);
    return n;
}

// Opens the cards up to the stored counts in both lists, writing a count of 1 where none is
// stored. It does not lock anything again: cards beyond the count keep the state they already
// have. The three simulator lists run in parallel, and at() throws if one is shorter than the
// count.
void MenuManager::CheckForUnlockedLevels() {
    if (!Prefs::HasKey(Keys::LevelComplete)) Prefs::SetInt(Keys::LevelComplete, 1);
    int sim = UnlockedCount(Keys::LevelComplete, kSimulatorLevels);
    for (size_t k = 0; k < static_cast<size_t>(sim); ++k) {
        levelSimulator.at(k)->interactable = true;
        levelLockSimulator.at(k)->SetActive(false);
        levelBlinkSimulator.at(k)->SetActive(false);
    }
    // The loop has cleared the blink on the open cards, so just the newest one gets it back. The
    // clamp keeps sim at 1 or more, so sim - 1 is a valid index.
    levelBlinkSimulator.at(static_cast<size_t>(sim - 1))->SetActive(true);
    if (sim == kSimulatorLevels) {
        SetShown(rewardedBtnSimulator, false);
        Prefs::SetInt(Keys::FirstTime, 1);
    }

    if (!Prefs::HasKey(Keys::UnlockLevelsMiniMode)) Prefs::SetInt(Keys::UnlockLevelsMiniMode, 1);
    int mini = UnlockedCount(Keys::UnlockLevelsMiniMode, kMiniLevels);
    Transform& list = *levelMiniMode;
    for (int k = 0; k < mini; ++k) {
        // Mini cards are found by position: child k of the list is level k + 1, and within a card
        // child 1 is hidden once the level is open, while child 2 marks the newest open level.
        // Reordering them in the scene breaks this.
        Transform& button = Deref(list.GetChild(k));
        Deref(button.object().GetComponent<Button>()).interactable = true;
        Deref(button.GetChild(1)).object().SetActive(false);
        Deref(button.GetChild(2)).object().SetActive(false);
    }
    Deref(Deref(list.GetChild(mini - 1)).GetChild(2)).object().SetActive(true);
    if (mini == kMiniLevels) SetShown(rewardedBtnMiniMode, false);
    ShowLevelRecords();
}

void MenuManager::ShowLevelRecords() {
    using LevelRecords::Mode;
    // Records are kept by level number from 1, hence the + 1 on each index. Empty slots and
    // buttons without a LevelCard are passed over.
    for (size_t k = 0; k < levelSimulator.size(); ++k)
        if (auto* card = levelSimulator[k] ? levelSimulator[k]->GetComponent<LevelCard>() : nullptr)
            card->ShowRecord(LevelRecords::Best(Mode::Career, static_cast<int>(k) + 1));
    if (!levelMiniMode) return;
    for (int k = 0; k < levelMiniMode->childCount(); ++k)
        if (auto* card = Deref(levelMiniMode->GetChild(k)).object().GetComponent<LevelCard>())
            card->ShowRecord(LevelRecords::Best(Mode::Mini, k + 1));
}

void MenuManager::SelectLevelSimulator(int i) {
    CatchAll([&] {
        ButtonSFX();
        // The level and garageForLevel_ are set before UpdateUI because the garage display reads
        // both to choose its buttons and note.
        Prefs::SetInt(Keys::Level, i);
        garageForLevel_ = true;
        state = State_enum::Vehicle;
        UpdateUI();
        AnalyticsCatalogue::CareerLevelSelection(version, i);
    });
}

void MenuManager::SelectLevelminiMode(int i) {
    CatchAll([&] {
        ButtonSFX();
        Prefs::SetInt(Keys::LevelMiniMode, i);
        // Mini levels skip the garage and go straight to loading; the level is stored first,
        // before the scene load starts.
        state = State_enum::Loading;
        UpdateUI();
        StartLevelLoad("Game_Mini");
        AnalyticsCatalogue::MiniLevelSelection(version, i);
    });
}

void MenuManager::LevelUnlockedSimulator() {
    int n = Prefs::GetInt(Keys::LevelComplete);
    // At 30 the count stays put. The cards are refreshed before Back, so the list already shows
    // the new level when the offer closes.
    if (n < kSimulatorLevels) Prefs::SetInt(Keys::LevelComplete, n + 1);
    CheckForUnlockedLevels();
    Back();
}

void MenuManager::LevelUnlockedMiniMode() {
    int n = Prefs::GetInt(Keys::UnlockLevelsMiniMode);
    if (n < kMiniLevels) Prefs::SetInt(Keys::UnlockLevelsMiniMode, n + 1);
    CheckForUnlockedLevels();
    Back();
}

}  // namespace tv
