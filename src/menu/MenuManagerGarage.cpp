// The garage part of MenuManager: browsing the catalogue, buying and the select button.

#include <algorithm>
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

// Index 0 of the table is level 1, so level 12 reads entry 11 and gives plane 4. The -1 for other
// numbers matches no garage index, so a stored level outside 1..30 leaves AeroplaneSelected with
// no plane to offer.
int MenuManager::PlaneForLevel(int level) {
    return level >= 1 && level <= 30 ? kLevelPlane[level - 1] : -1;
}

// The reference points into menuVehicles, so it must not be kept across a change to that list.
MenuVehicle& MenuManager::ShownVehicle() {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size()))
        throw std::out_of_range("MenuManager has no garage plane at index " + std::to_string(vehicleIndex));
    return menuVehicles[static_cast<size_t>(vehicleIndex)];
}

// A plane flagged as owned has its key written before the key is read back, so it stays owned even
// when nothing was stored. For the other planes the stored key alone decides, and only the value 1
// counts as owned.
void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        std::string key = Keys::PlaneUnlocked(v.name);
        if (v.unlocked) Prefs::SetInt(key, 1);
        v.unlocked = Prefs::GetInt(key) == 1;
    }
}

// Shows the model whose position equals vehicleIndex and hides the rest, so an index outside the
// catalogue hides them all. The image list may be shorter than the catalogue or have gaps, but
// each entry needs its model.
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
        // The empty check also keeps the modulo below from dividing by zero.
        if (state != State_enum::Vehicle || menuVehicles.empty()) return;
        // Wraps at the end: with five planes, index 4 goes on to 0.
        vehicleIndex = (vehicleIndex + 1) % static_cast<int>(menuVehicles.size());
        AeroPlanes();
        UpdateUI();
    });
}

void MenuManager::PrePlayer() {
    CatchAll([&] {
        ButtonSFX();
        if (state != State_enum::Vehicle || menuVehicles.empty()) return;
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

// Changes the model only. Unlike SelectAeroPlane it leaves price, lock and buttons as they were
// until the next UpdateUI.
void MenuManager::SelectAero(int val) {
    vehicleIndex = val;
    AeroPlanes();
}

void MenuManager::GarageDisplay() {
    garragePanel->SetActive(true);
    orbit->setEnabled(true);
    MenuVehicle& v = ShownVehicle();
    if (itemPrice) itemPrice->text = v.unlocked ? std::string() : FormatN0(v.price) + " Coins";
    SetShown(locked, !v.unlocked);
    SetShown(buyVehicleButton, !v.unlocked);
    // Merely browsing to an owned plane makes it the chosen one, while a locked plane leaves the
    // earlier choice stored. This has to come before AeroplaneSelected, which reads the key back.
    if (v.unlocked) Prefs::SetInt(Keys::Plane, vehicleIndex);
    AeroplaneSelected();
}

// Offers the select button only when the stored plane is the one the stored level is flown with.
// For level 3, which needs plane 1, showing an owned plane 1 stores 1 and the button appears.
void MenuManager::AeroplaneSelected() {
    int level = Prefs::GetInt(Keys::Level);
    int plane = Prefs::GetInt(Keys::Plane);
    bool owned = ShownVehicle().unlocked;
    if (PlaneForLevel(level) == plane) {
        if (selectVehicleButton) {
            // The stored plane can match while a different, locked plane is on show, so ownership
            // of the shown one is checked too.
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
    SetShown(selectArrowLock, !owned && firstLevelOfPlane);
}

void MenuManager::LerpStats() {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    const MenuVehicle& v = menuVehicles[static_cast<size_t>(vehicleIndex)];
    // Each frame covers a share of the remaining gap: at 1/60 s, k is 0.05 and a bar at 0.2
    // heading for 0.8 moves to 0.23. The clamp makes a long frame land on the target instead of
    // passing it.
    float k = std::clamp(Time::deltaTime() * 3.0f, 0.0f, 1.0f);
    auto ease = [k](const Ref<Image>& bar, float target) {
        if (bar) bar->setFillAmount(bar->fillAmount() + (target - bar->fillAmount()) * k);
    };
    ease(speed, v.speed);
    ease(handling, v.handling);
    ease(power, v.power);
}

// Takes no coins itself: it checks the balance and opens a prompt, and the purchase is left to
// AcceptPrompt.
void MenuManager::Buy() {
    ButtonSFX();
    if (state != State_enum::Vehicle) return;
    int price = ShownVehicle().price;
    auto wireCancel = [this] {
        if (!cancel) return;
        cancel->object().SetActive(true);
        // Listeners are cleared first, or each press of Buy would add another call to the same
        // click.
        cancel->onClick.RemoveAllListeners();
        cancel->onClick.AddListener([this] { ClosePromptPanel(); });
    };
    if (PlayerData::currency < price) {
        if (accept) accept->object().SetActive(false);
        wireCancel();
        CreatePromptPanel("NOT ENOUGH CURRENCY", "You do not have enough currency to buy this AeroPlane");
        return;
    }
    if (accept) {
        // An earlier refusal may have hidden this button, so it is shown again.
        accept->object().SetActive(true);
        accept->onClick.RemoveAllListeners();
        accept->onClick.AddListener([this] { AcceptPrompt(); });
    }
    wireCancel();
    CreatePromptPanel("CONFIRM ACTION", "Do you really want to Buy this AeroPlane?");
}

}  // namespace tv
