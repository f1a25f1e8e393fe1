// The settings, sharing, exit and reward part of MenuManager.

#include "foundation/PlayerData.h"
#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "foundation/StoredRepair.h"
#include "menu/MenuManager.h"
#include "monetisation/AdsManager.h"
#include "platform/CatchAll.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/device/Application.h"
#include "platform/device/Intent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

void MenuManager::LoadValues() {
    PlayerData::LoadCurrency();
    // With five planes the stored index must lie in 0 to 4. An empty catalogue is skipped, since
    // its upper bound would be -1 and no index could fit.
    if (Prefs::HasKey(Keys::Plane) && !menuVehicles.empty())
        vehicleIndex =
            KeepInRange(Keys::Plane, Prefs::GetInt(Keys::Plane), 0, static_cast<int>(menuVehicles.size()) - 1,
                        0, "plane 0, which every player owns, is shown and flown");
    if (masterVolume) masterVolume->setValue(SoundManager::StoredMasterVolume());
    if (!Prefs::HasKey(Keys::MobileControlType)) Prefs::SetInt(Keys::MobileControlType, 1);
    int control = Prefs::GetInt(Keys::MobileControlType);
    // 1 means touch and 0 means tilt. The toggles are set without notifying, so showing the stored
    // choice does not set off their change handlers, which would click and write the setting
    // again.
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(control == 1);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(control == 0);
    CheckForUnlockedVehiclesAndTracks();
    CheckForUnlockedLevels();
    if (!Prefs::HasKey(Keys::Sound)) Prefs::SetInt(Keys::Sound, 1);
    if (!Prefs::HasKey(Keys::Music)) Prefs::SetFloat(Keys::Music, 0.5f);
    // The defaults are written above first, so these calls find a value on a first run. Both calls
    // then set the icons and pass the value on to the SoundManager.
    Sound(Prefs::GetInt(Keys::Sound));
    Music(Prefs::GetFloat(Keys::Music));
}

void MenuManager::SetMasterVolFromSlider() {
    Prefs::SetFloat(Keys::MasterVolume, masterVolume->value());
    if (SoundManager::instance) SoundManager::instance->SetVolume();
}

// The value is both switch and volume: 1 shows the on icon and plays at full volume, 0 shows the
// off icon and silences the source.
void MenuManager::Sound(int val) {
    SetShown(SoundOn, val == 1);
    SetShown(SoundOff, val != 1);
    Prefs::SetInt(Keys::Sound, val);
    if (SoundManager::instance)
        SoundManager::instance->audioSource->volume = static_cast<float>(Prefs::GetInt(Keys::Sound));
}

void MenuManager::Music(float val) {
    // The comparison is exact, which works because 0.5 has an exact float form. Another level,
    // such as 0.4, would show the off icon and still be stored and used as the volume.
    SetShown(MusicOn, val == 0.5f);
    SetShown(MusicOff, val != 0.5f);
    Prefs::SetFloat(Keys::Music, val);
    if (SoundManager::instance) SoundManager::instance->musicVolume = Prefs::GetFloat(Keys::Music);
}

// The argument is ignored, so the two toggles act as a radio pair: pressing the one that is
// already on leaves it on instead of leaving no control chosen.
void MenuManager::ToggleTouchControl(bool) {
    ButtonSFX();
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(true);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(false);
    Prefs::SetInt(Keys::MobileControlType, 1);
}

void MenuManager::ToggleTiltControl(bool) {
    ButtonSFX();
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(false);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(true);
    Prefs::SetInt(Keys::MobileControlType, 0);
}

void MenuManager::ShareText(std::string body) {
    CatchAll([&] {
        ButtonSFX();
        Intent intent;
        intent.setAction(Intent::ACTION_SEND);
        intent.setType("text/plain");
        intent.putExtra(Intent::EXTRA_SUBJECT, subject);
        intent.putExtra(Intent::EXTRA_TEXT, body);
        Activity::Current().startActivity(intent);
    });
}

void MenuManager::ToMoreGames(std::string url) {
    CatchAll([&] {
        ButtonSFX();
        // Without a connection the press just clicks and no page is opened.
        if (Application::internetReachability() != NetworkReachability::NotReachable)
            Application::OpenURL(url);
    });
}

void MenuManager::Quit() {
    CatchAll([&] {
        ButtonSFX();
        Application::Quit();
    });
}

// Asks for a video for the offer in count. The coins are not given here but in CoinsRewardGiven,
// which is a separate call.
void MenuManager::RewardedVideo() {
    ButtonSFX();
    // With no video to show the panel stays open and says so; the ad manager has asked
    // for a new one, so a later press may find it.
    auto noVideo = [self = Ref<MenuManager>(this)] {
        // The callback may run later, so it checks that the menu and its text are still there
        // before writing. With no ad manager it is called directly, and the player sees the same
        // message.
        if (self && self->rewardedPanelText) self->rewardedPanelText->text = AdsManager::kNoVideoText;
    };
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardBasedVideo(count, noVideo);
    else
        noVideo();
}

void MenuManager::PrivacyOptions() {
    ButtonSFX();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowPrivacyOptionsForm();
}

void MenuManager::CoinsRewardGiven() {
    // The coins are added before Back, so the panel it returns to can show the new total.
    PlayerData::AddCurrency(200);
    Back();
}

}  // namespace tv
