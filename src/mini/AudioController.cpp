/*
 * Plays the mini mode's effects through one AudioSource and switches the separate music source on
 * and off. Start has to run before the first effect, because it fetches the source that
 * PlayAudioFX uses. The music level is kept in Prefs under the key the menu also uses, so a change
 * made here carries over to the menu.
 */
#include "mini/AudioController.h"

#include "foundation/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace tv {

TV_COMPONENT(AudioController);

namespace {
// Has to equal the value the menu stores for music on, since both sides compare for an exact
// match.
constexpr float kMusicOn = 0.5f;
}

void AudioController::Describe(Describer& d) {
    Singleton<AudioController>::Describe(d);
    d.Field("pitchRandomMultiplier", pitchRandomMultiplier);
    d.Field("shoot", shoot);
    d.Field("dropBomb", dropBomb);
    d.Field("explode", explode);
    d.Field("duck", duck);
    d.Field("pickup", pickup);
    d.Field("complete", complete);
    d.Field("button", button);
    d.Field("music", music);
    d.Field("soundOn", soundOn);
    d.Field("soundOff", soundOff);
    d.Method("Sound", &AudioController::Sound);
    d.Method("ShootAFX", &AudioController::ShootAFX);
    d.Method("DuckAFX", &AudioController::DuckAFX);
    d.Method("ExplodeAFX", &AudioController::ExplodeAFX);
    d.Method("DropAFX", &AudioController::DropAFX);
    d.Method("ButtonAFX", &AudioController::ButtonAFX);
    d.Method("PickupAFX", &AudioController::PickupAFX);
    d.Method("CompleteAFX", &AudioController::CompleteAFX);
}

void AudioController::Start() {
    audioSource = GetComponent<AudioSource>();
    audioSource->volume = static_cast<float>(Prefs::GetInt(Keys::Sound));
    float stored = Prefs::GetFloat(Keys::Music);
    music->volume = stored;
    ShowFaces(stored == kMusicOn);
}

void AudioController::ShowFaces(bool on) {
    for (auto& face : soundOn)
        if (SceneObject* f = face.get()) f->SetActive(on);
    for (auto& face : soundOff)
        if (SceneObject* f = face.get()) f->SetActive(!on);
}

void AudioController::PlayAudioFX(const Clip& clip) {
    if (!clip) {
        Log::Warning("Missing Audio clip");
        return;
    }
    AudioSource& source = *audioSource;
    source.pitch = 1;
    float m = pitchRandomMultiplier;
    if (m != 1) {
        float v = Random::value();
        // Picks lower or higher with equal chance. With a multiplier of 1.25, half the shots fall
        // in 0.8 to 1 and half in 1 to 1.25; a single range from 0.8 to 1.25 would lean towards
        // the higher pitches.
        source.pitch = v < 0.5f ? Random::Range(1 / m, 1.0f) : Random::Range(1.0f, m);
    }
    source.PlayOneShot(clip);
}

// Switches the music, not the effects, whose volume is read from Keys::Sound in Start. A stored
// level other than 0.5 counts as off, so the press turns the music on.
void AudioController::Sound() {
    bool wasOn = Prefs::GetFloat(Keys::Music) == kMusicOn;
    ShowFaces(!wasOn);
    Prefs::SetFloat(Keys::Music, wasOn ? 0.0f : kMusicOn);
    music->volume = Prefs::GetFloat(Keys::Music);
}

}  // namespace tv
