// Game_Manager: the speed read-out and needle, the slider's drag bands, tilt locking,
// the camera button, music and sound, and the control-type toggles.

#include <fmt/format.h>

#include <cmath>

#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "platform/CatchAll.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/TiltInput.h"

namespace tv {

std::string Game_Manager::SpeedText(float speed) {
    // The speed is in metres per second; a player reads kilometres an hour.
    return std::to_string(static_cast<long long>(std::nearbyint(speed * kKmhPerMetreSecond))) + " KM/H";
}

void Game_Manager::setSpeed_gamePlay(float speed) {
    speedFlyingTxt->text = SpeedText(speed);
    set_speedNeedle(speed);
}

void Game_Manager::set_speedNeedle(float speed) {
    // The needle's stored turn is read as it is kept (quaternion parts), as the dial was drawn for.
    Quaternion q = speedNeedle->localRotation();
    float z = Mathf::Clamp(108.0f - (q.z + speed), -108.0f, 108.0f);
    speedNeedle->setLocalRotation(Quaternion::Euler(q.x, q.y, z));
}

void Game_Manager::speedControlDrag() {
    if (!gamePlay_active_plane || !gamePlay_active_plane->activeSelf()) return;
    float v = speedSlider->value();
    AeroplaneController& plane = Deref(FlownController());
    if (v >= 0.4f && v < 0.5f) {
        plane.m_DragIncreaseFactor = 0.0013f;
    } else if (v >= 0.5f && v < 0.7f) {
        plane.m_DragIncreaseFactor = 0.0012f;
    } else if (v >= 0.7f && v <= 1.0f) {
        plane.m_DragIncreaseFactor = 0.001f;
        if (tutorial) {
            DismissHint(*sliderSpeedTutorial);
            tutorial = false;
        }
    }
    // Slowed for the landing as the hint asked: it has done its work.
    if (v < 0.5f && sliderSpeedTutorialDown && sliderSpeedTutorialDown->activeSelf())
        DismissHint(*sliderSpeedTutorialDown);
    sliderText->text = SliderText(v);
}

std::string Game_Manager::SliderText(float value) {
    // The slider runs 0..1; a player reads its share of full throttle.
    return fmt::format("{} %", std::lround(value * 100.0f));
}

bool Game_Manager::HintDismissed(const SceneObject& hint) {
    return Prefs::GetInt(Keys::HintDismissed(hint.name)) == 1;
}

void Game_Manager::DismissHint(SceneObject& hint) {
    hint.SetActive(false);
    Prefs::SetInt(Keys::HintDismissed(hint.name), 1);
}

void Game_Manager::disable_up_down_mobile_control() {
    isControlEnable = false;
    CatchAll([&] {
        if (auto* body = gamePlay_active_plane->GetComponent<Rigidbody>()) {
            body->constraints = RigidbodyConstraints::FreezeRotation;
            tiltInputV->isUpDownEnable = false;
            tiltInputH->isLeftRightEnable = false;
        }
    });
}

void Game_Manager::enable_up_down_mobile_control() {
    isControlEnable = true;
    tiltInputV->resetTiltAngle_SidewayAxis();
    tiltInputH->resetTiltAngle_ForwardAxis();
    if (auto* body = gamePlay_active_plane->GetComponent<Rigidbody>()) {
        // Free about every axis: a banked plane turns by yawing, which a lock on the world's
        // up axis would stop (the plane then flew on straight whatever the steering said).
        body->constraints = RigidbodyConstraints::None;
        tiltInputV->isUpDownEnable = true;
        tiltInputH->isLeftRightEnable = true;
    }
}

void Game_Manager::On_ChangeCamera() {
    camvalues = camvalues + 1 > 3 ? 0 : camvalues + 1;
    PlaceCamera(camvalues);
}

void Game_Manager::Music(float val) {
    bool on = val == 0.5f;
    MusicOn->SetActive(on);
    MusicOff->SetActive(!on);
    Prefs::SetFloat(Keys::Music, val);
    if (SoundManager::instance) SoundManager::instance->musicVolume = Prefs::GetFloat(Keys::Music);
}

void Game_Manager::Sound(int val) {
    SoundOn->SetActive(val == 1);
    SoundOff->SetActive(val != 1);
    Prefs::SetInt(Keys::Sound, val);
    if (SoundManager::instance)
        SoundManager::instance->audioSource->volume = static_cast<float>(Prefs::GetInt(Keys::Sound));
}

// The toggles show the stored mode, and a change shows on the flight panel at once (the
// flight input reads the stored mode every step, so a panel left in the old mode would
// show arrows that no longer steer, or hide the tilt that now does).
void Game_Manager::ShowSteeringToggles() {
    int type = Prefs::GetInt(Keys::MobileControlType);
    mobileTouchSteer->SetIsOnWithoutNotify(type == 1);
    mobileTiltSteer->SetIsOnWithoutNotify(type == 0);
}

void Game_Manager::ToggleTouchControl(bool) {
    ButtonSFX();
    Prefs::SetInt(Keys::MobileControlType, 1);
    ShowSteeringToggles();
    btnController->ShowStoredMode();
}

void Game_Manager::ToggleTiltControl(bool) {
    ButtonSFX();
    Prefs::SetInt(Keys::MobileControlType, 0);
    ShowSteeringToggles();
    btnController->ShowStoredMode();
}

}  // namespace tv
