// The garage part of MenuManager: browsing the catalogue, buying and the select button.

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "menu/MenuManager.h"
#include "menu/NumberText.h"
#include "menu/SmoothOrbitCam.h"
#include "platform/CatchAll.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {
// Which plane each simulator level is flown with (levels 1..30).
constexpr int kLevelPlane[30] = {0, 0, 1, 1, 0, 1, 2, 1, 3, 3, 1, 4, 0, 4, 1,
                                 0, 2, 1, 4, 1, 3, 0, 0, 1, 2, 0, 0, 4, 4, 1};
}  // namespace

int MenuManager::PlaneForLevel(int level) {
    // Levels count from 1 and the table from 0, so level 12 reads entry 11 and gives plane 4. The
    // range test runs first, so a stored level of 0 gives -1 instead of reading outside the table.
    return level >= 1 && level <= 30 ? kLevelPlane[level - 1] : -1;
}

MenuVehicle& MenuManager::ShownVehicle() {
    // The index can come from SelectAeroPlane or SelectAero, which store their argument unchecked,
    // so the range is tested here before the catalogue is indexed.
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size()))
        throw std::out_of_range("MenuManager has no garage plane at index " + std::to_string(vehicleIndex));
    return menuVehicles[static_cast<size_t>(vehicleIndex)];
}

// Syncs ownership in both directions. A plane marked unlocked, in the scene data or since, is
// first written to its key; the flag is then read back, so a stored 1 unlocks a plane that the
// scene data has locked. No 0 is written, so this cannot take a plane away.
void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        std::string key = Keys::PlaneUnlocked(v.name);
        if (v.unlocked) Prefs::SetInt(key, 1);
        v.unlocked = Prefs::GetInt(key) == 1;
    }
}

// Shows the plane at vehicleIndex and hides the others. The picture list may be shorter than the
// catalogue or have empty slots, hence the test; each catalogue entry does need its model.
void MenuManager::AeroPlanes() {
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        bool shown = static_cast<int>(i) == vehicleIndex;
        menuVehicles[i].vehicle->object().SetActive(shown);
        if (i < selectedAeroplaneimg.size() && selectedAeroplaneimg[i])
            selectedAeroplaneimg[i]->SetActive(shown);
    }
}

void MenuManager::NextPlayer() {
    CatchAll([&] {
        ButtonSFX();
        // The empty test also guards the remainder below, which would otherwise divide by zero.
        // With five planes, index 4 steps on to (4 + 1) % 5 = 0.
        if (state != State_enum::Vehicle || menuVehicles.empty()) return;
        vehicleIndex = (vehicleIndex + 1) % static_cast<int>(menuVehicles.size());
        AeroPlanes();
        UpdateUI();
    });
}

void MenuManager::PrePlayer() {
    CatchAll([&] {
        ButtonSFX();
        if (state != State_enum::Vehicle || menuVehicles.empty()) return;
        // Steps back with a wrap: with five planes, 0 goes to 4. Testing for <= 0 also brings a
        // negative index back into the catalogue.
        vehicleIndex = vehicleIndex <= 0 ? static_cast<int>(menuVehicles.size()) - 1 : vehicleIndex - 1;
        AeroPlanes();
        UpdateUI();
    });
}

void MenuManager::SelectAeroPlane(int val) {
    vehicleIndex = val;
    AeroPlanes();
    UpdateUI();
}

// Unlike SelectAeroPlane, this swaps the model without calling UpdateUI, so the price, buttons and
// status text stay as they were.
void MenuManager::SelectAero(int val) {
    vehicleIndex = val;
    AeroPlanes();
}

void MenuManager::GarageDisplay() {
    garragePanel->SetActive(true);
    orbit->setEnabled(true);
    MenuVehicle& v = ShownVehicle();
    if (itemPrice) itemPrice->text = v.unlocked ? std::string() : FormatN0(v.price) + " COINS";
    SetShown(locked, !v.unlocked);
    SetShown(buyVehicleButton, !v.unlocked);
    if (garageForLevel_) {
        // Showing an owned plane for a level makes it the one the level is flown with.
        if (v.unlocked) Prefs::SetInt(Keys::Plane, vehicleIndex);
        // Must come after the write to Keys::Plane above, because AeroplaneSelected compares that
        // stored plane, not vehicleIndex, with the one the level needs.
        AeroplaneSelected();
    } else {
        // The main menu's garage starts no level: its planes are chosen with their own button.
        SetShown(selectVehicleButton, false);
        SetShown(selectArrow, false);
        SetShown(selectArrowLock, false);
    }
    PlaneStatusDisplay(v);
}

// Fills in the status line for the shown plane. "Selected" has two meanings: in a level's garage
// it is the plane the level is flown with, in the main menu's garage the stored one. With level 3
// chosen and an owned plane 0 shown, PlaneForLevel gives 1, so the status is "OWNED" and the note
// says "LEVEL 3 IS FLOWN WITH PLANE 2", counting planes from 1 for the player.
void MenuManager::PlaneStatusDisplay(const MenuVehicle& v) {
    bool selected = false;
    std::string note;
    if (v.unlocked && garageForLevel_) {
        int level = Prefs::GetInt(Keys::Level);
        int plane = PlaneForLevel(level);
        selected = plane == vehicleIndex;
        if (!selected && plane >= 0) note = fmt::format("LEVEL {} IS FLOWN WITH PLANE {}", level, plane + 1);
    } else if (v.unlocked) {
        selected = Prefs::GetInt(Keys::Plane) == vehicleIndex;
    }
    SetShown(planeStatus, v.unlocked);
    if (planeStatusText) planeStatusText->text = v.unlocked ? (selected ? "SELECTED" : "OWNED") : "";
    SetShown(choosePlaneButton, v.unlocked && !selected && !garageForLevel_);
    if (garageNote) {
        garageNote->text = note;
        garageNote->object().SetActive(!note.empty());
    }
}

void MenuManager::ChoosePlane() {
    ButtonSFX();
    // A locked plane is refused here as well as by the hidden button, so Keys::Plane is not set to
    // a plane the player lacks.
    if (state != State_enum::Vehicle || !ShownVehicle().unlocked) return;
    Prefs::SetInt(Keys::Plane, vehicleIndex);
    UpdateUI();
}

// Decides whether the level can be started from the garage. The select button appears when the
// stored plane is the level's plane and the shown plane is owned. For level 3, showing an owned
// plane 1 has just stored 1, which matches, so the button comes up; showing an owned plane 0
// stores 0 and hides it.
void MenuManager::AeroplaneSelected() {
    int level = Prefs::GetInt(Keys::Level);
    int plane = Prefs::GetInt(Keys::Plane);
    bool owned = ShownVehicle().unlocked;
    if (PlaneForLevel(level) == plane) {
        if (selectVehicleButton) {
            selectVehicleButton->SetActive(owned);
            SetShown(selectArrow, owned);
        }
        return;
    }
    if (selectVehicleButton) {
        selectVehicleButton->SetActive(false);
        SetShown(selectArrow, false);
    }
    // The first level of each later plane points the new player at the lock.
    bool firstLevelOfPlane = (level == 3 && vehicleIndex == 1) || (level == 7 && vehicleIndex == 2) ||
                             (level == 9 && vehicleIndex == 3) || (level == 12 && vehicleIndex == 4);
    // The pairs above are the first places where planes 1 to 4 occur in kLevelPlane: levels 3, 7,
    // 9 and 12. If the table changes, they have to change with it.
    SetShown(selectArrowLock, !owned && firstLevelOfPlane);
}

void MenuManager::LerpStats() {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
    // Each call closes a share of the remaining gap. At 0.1 s the share is 0.3, so a bar at 0.2
    // with target 0.8 moves to 0.38. A 0.5 s frame would give 1.5; the clamp to 1 stops the bar
    // from overshooting.
    float k = std::clamp(Time::deltaTime() * 3.0f, 0.0f, 1.0f);
    auto ease = [k](const Ref<Image>& bar, float target) {
        if (bar) bar->setFillAmount(bar->fillAmount() + (target - bar->fillAmount()) * k);
    };
    ease(speed, v.speed);
    ease(handling, v.handling);
    ease(power, v.power);
}

// Takes no coins itself: it sets up the prompt's two buttons for the shown plane, and the purchase
// is left to AcceptPrompt when the player confirms.
void MenuManager::Buy() {
    ButtonSFX();
    if (state != State_enum::Vehicle) return;
    int price = ShownVehicle().price;
    auto wire = [](const Ref<Button>& button, const char* label, std::function<void()> then) {
        if (!button) return;
        button->object().SetActive(true);
        if (Text* t = button->GetComponentInChildren<Text>(true)) t->text = label;
        // The same two buttons serve both prompts, so old listeners are dropped first; otherwise
        // one press would also run the actions of earlier prompts.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(then));
    };
    wire(cancel, "CANCEL", [this] { ClosePromptPanel(); });
    // Having exactly the price is enough to buy. With 9,500 coins and a price of 12,000, the
    // prompt asks for 2,500 more.
    if (PlayerData::currency < price) {
        // Short of coins: the way to earn some is offered beside the way out.
        wire(accept, "FREE COINS", [this] {
            ClosePromptPanel();
            ToReward(0);
        });
        CreatePromptPanel("Not enough coins",
                          fmt::format("This aeroplane costs {} coins; you need {} more.", FormatN0(price),
                                      FormatN0(static_cast<long long>(price) - PlayerData::currency)));
        return;
    }
    wire(accept, "BUY", [this] { AcceptPrompt(); });
    CreatePromptPanel("Buy this aeroplane?", fmt::format("It costs {} of your {} coins.", FormatN0(price),
                                                         FormatN0(PlayerData::currency)));
}

}  // namespace tv
