/*
 * Connects sound components on scene objects to the audio device. An AudioSource owns at most one
 * voice, made when first needed, and Sync copies its public fields to that voice on play and in
 * each LateUpdate. An AudioListener places the ears in its LateUpdate, and AudioSystem::Present
 * then advances the device, so the components must run before Present. The global volume lives
 * outside the system and is handed to each new device.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/view/View.h"

namespace tv {

namespace {
// Kept here so that a volume set before any engine runs is still applied when the AudioSystem is
// made.
float g_listenerVolume = 1.0f;

glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// Clips named in scene files come from the synthesiser's recipes.
void RegisterClipLoader() {
    // A null clip tells the caller that loading failed, with the reason left in error.
    Assets::SetLoader(typeid(AudioClip),
                      [](const std::string& name, std::string& error) -> std::shared_ptr<void> {
                          auto clip = Synth::Load(name);
                          if (!clip)
                              error = "no sound named \"" + name + "\" (assets/sounds/" + name + ".json)";
                          return clip;
                      });
}

AudioSystem::AudioSystem(Engine& engine) : device_(OpenAudioDevice(engine.config().headless)) {
    device_->SetListenerVolume(g_listenerVolume);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Present(float realDt) {
    if (!listenerPlaced) {
        if (Camera* cam = Camera::main()) {
            device_->SetListenerPosition(ToGlm(cam->transform().position()));
            device_->SetListenerOrientation(ToGlm(cam->transform().forward()), ToGlm(cam->transform().up()));
        }
    }
    // The flag counts for one frame only. A listener has to set it again, so when the listener
    // goes away the main camera takes over; with no camera either, the last placement stays.
    listenerPlaced = false;
    device_->Update(realDt);
}

AudioSystem& AudioSystem::Get() {
    return Engine::Current().System<AudioSystem>();
}

// May run with no engine left, so it checks for one and uses FindSystem, which does not make a
// system just to free a voice. After OnDestroy voice_ is 0 and nothing happens here.
AudioSource::~AudioSource() {
    if (voice_ != 0 && Engine::HasCurrent())
        if (auto* sys = Engine::Current().FindSystem<AudioSystem>())
            sys->device().DestroyVoice(static_cast<VoiceHandle>(voice_));
}

void AudioSource::EnsureVoice() {
    if (voice_ == 0) voice_ = static_cast<int>(AudioSystem::Get().device().CreateVoice());
}

// Changes to the public fields reach the device only through this call. The clip is not among
// them; Play hands it over.
void AudioSource::Sync() {
    if (voice_ == 0) return;
    auto& d = AudioSystem::Get().device();
    auto h = static_cast<VoiceHandle>(voice_);
    d.SetVolume(h, volume);
    d.SetPitch(h, pitch);
    d.SetLoop(h, loop);
    d.SetMute(h, mute);
    d.SetSpatialBlend(h, spatialBlend);
    d.SetDistances(h, minDistance, maxDistance);
    d.SetDopplerLevel(h, dopplerLevel);
    d.SetPosition(h, ToGlm(transform().position()));
}

void AudioSource::Play() {
    EnsureVoice();
    auto& d = AudioSystem::Get().device();
    // A clip assigned while the source plays is heard only from the next Play. A null clip is
    // passed on too, which stops the old one.
    d.SetClip(static_cast<VoiceHandle>(voice_), clip);
    // Comes before the device's Play so that the sound starts with the current volume, pitch and
    // place.
    Sync();
    paused_ = false;
    if (clip) d.Play(static_cast<VoiceHandle>(voice_));
}

void AudioSource::Pause() {
    if (voice_ == 0) return;
    AudioSystem::Get().device().Pause(static_cast<VoiceHandle>(voice_));
    paused_ = true;
}

void AudioSource::UnPause() {
    if (voice_ == 0) return;
    AudioSystem::Get().device().Resume(static_cast<VoiceHandle>(voice_));
    paused_ = false;
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    AudioSystem::Get().device().Stop(static_cast<VoiceHandle>(voice_));
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) return;
    EnsureVoice();
    // The voice may be brand new here and still hold the device's defaults, so the fields are
    // copied first.
    Sync();
    AudioSystem::Get().device().PlayOneShot(static_cast<VoiceHandle>(voice_), c, volumeScale);
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && AudioSystem::Get().device().IsPlaying(static_cast<VoiceHandle>(voice_));
}

float AudioSource::time() const {
    return voice_ != 0 ? AudioSystem::Get().device().Time(static_cast<VoiceHandle>(voice_)) : 0.0f;
}

// Uses no source of its own: the device makes and frees the voice, so the sound outlives whichever
// object asked for it.
void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, Vector3 position, float vol) {
    if (!c) return;
    AudioSystem::Get().device().PlayClipAtPoint(c, ToGlm(position), vol);
}

void AudioSource::Awake() {
    // Makes the audio system, and so opens the device, before the first sound is needed.
    AudioSystem::Get();
}

// Runs at every enabling, so a source switched off and on again starts its clip from the
// beginning.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Ends the source's one-shots as well as its clip, but keeps the voice for the next enabling.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (voice_ != 0) AudioSystem::Get().device().DestroyVoice(static_cast<VoiceHandle>(voice_));
    // Keeps the destructor from freeing the same voice again.
    voice_ = 0;
}

void AudioSource::LateUpdate() {
    Sync();
}

void AudioSource::Describe(Describer& d) {
    d.Field("clip", clip);
    d.Field("volume", volume);
    d.Field("pitch", pitch);
    d.Field("loop", loop);
    d.Field("mute", mute);
    d.Field("playOnAwake", playOnAwake);
    d.Field("spatialBlend", spatialBlend);
    d.Field("minDistance", minDistance);
    d.Field("maxDistance", maxDistance);
    d.Field("dopplerLevel", dopplerLevel);
    d.Property("isPlaying", &AudioSource::isPlaying);
    d.Method("Play", &AudioSource::Play);
    d.Method("Stop", &AudioSource::Stop);
}

float AudioListener::volume() {
    return g_listenerVolume;
}

void AudioListener::setVolume(float v) {
    g_listenerVolume = Mathf::Clamp01(v);
    // Without an engine the value is only stored. With one, Get makes the system if needed.
    if (Engine::HasCurrent()) AudioSystem::Get().device().SetListenerVolume(g_listenerVolume);
}

void AudioListener::LateUpdate() {
    // Tells Present to leave the listener here instead of moving it to the main camera.
    AudioSystem::Get().listenerPlaced = true;
    auto& d = AudioSystem::Get().device();
    d.SetListenerPosition(ToGlm(transform().position()));
    d.SetListenerOrientation(ToGlm(transform().forward()), ToGlm(transform().up()));
}

TV_COMPONENT(AudioSource);
TV_COMPONENT(AudioListener);

}  // namespace tv
