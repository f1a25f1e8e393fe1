/*
 * Drives two looping sources, engine and wind, from the plane's power and speed. OnEnable finds
 * the plane and its body, sets up the sources and starts them; each frame Update then writes the
 * pitches and volumes that ComputeMix works out without changing anything. stop_Sound and
 * play_Sound hold and resume the loops, while OnDisable stops them.
 */
#include "simulator/flight/AeroplaneAudio.h"

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "simulator/flight/AeroplaneController.h"

namespace tv {

TV_COMPONENT(AeroplaneAudio);

void AeroplaneAudio::AdvancedSetttings::Describe(Describer& d) {
    d.Field("engineMinDistance", engineMinDistance);
    d.Field("engineMaxDistance", engineMaxDistance);
    d.Field("engineDopplerLevel", engineDopplerLevel);
    d.Field("engineMasterVolume", engineMasterVolume);
    d.Field("windMinDistance", windMinDistance);
    d.Field("windMaxDistance", windMaxDistance);
    d.Field("windDopplerLevel", windDopplerLevel);
    d.Field("windMasterVolume", windMasterVolume);
}

void AeroplaneAudio::Describe(Describer& d) {
    d.Field("m_EngineSound", m_EngineSound);
    d.Field("m_EngineMinThrottlePitch", m_EngineMinThrottlePitch);
    d.Field("m_EngineMaxThrottlePitch", m_EngineMaxThrottlePitch);
    d.Field("m_EngineFwdSpeedMultiplier", m_EngineFwdSpeedMultiplier);
    d.Field("m_WindSound", m_WindSound);
    d.Field("m_WindBasePitch", m_WindBasePitch);
    d.Field("m_WindSpeedPitchFactor", m_WindSpeedPitchFactor);
    d.Field("m_WindMaxSpeedVolume", m_WindMaxSpeedVolume);
    d.Field("m_AdvancedSetttings", m_AdvancedSetttings);
    d.Method("stop_Sound", &AeroplaneAudio::stop_Sound);
    d.Method("play_Sound", &AeroplaneAudio::play_Sound);
}

namespace {
// The pair made at the first enable is kept and set up again, so enabling again never
// leaves an older pair playing underneath a new one.
AudioSource* SourceFor(SceneObject& object, Ref<AudioSource>& kept) {
    if (AudioSource* s = kept.get()) return s;
    AudioSource* s = object.AddComponent<AudioSource>();
    // The source must stay silent until OnEnable has given it a clip and a first mix and calls
    // Play itself.
    s->playOnAwake = false;
    kept = s;
    return s;
}
}  // namespace

void AeroplaneAudio::OnEnable() {
    // Looked up before anything else because the Update call below reads both through ComputeMix.
    m_Plane = GetComponent<AeroplaneController>();
    m_Rigidbody = GetComponent<Rigidbody>();

    AudioSource* engine = SourceFor(object(), m_EngineSoundSource);
    engine->clip = m_EngineSound;
    engine->minDistance = m_AdvancedSetttings.engineMinDistance;
    engine->maxDistance = m_AdvancedSetttings.engineMaxDistance;
    engine->loop = true;
    engine->dopplerLevel = m_AdvancedSetttings.engineDopplerLevel;

    AudioSource* wind = SourceFor(object(), m_WindSoundSource);
    wind->clip = m_WindSound;
    wind->minDistance = m_AdvancedSetttings.windMinDistance;
    wind->maxDistance = m_AdvancedSetttings.windMaxDistance;
    wind->loop = true;
    wind->dopplerLevel = m_AdvancedSetttings.windDopplerLevel;

    // Sets pitch and volume before playback starts, so the loops don't begin with a source's
    // default values.
    Update();
    engine->Play();
    wind->Play();
}

// Switched off on its own, the plane falls silent rather than droning on at its last pitch.
void AeroplaneAudio::OnDisable() {
    if (AudioSource* s = m_EngineSoundSource.get()) s->Stop();
    if (AudioSource* s = m_WindSoundSource.get()) s->Stop();
}

AeroplaneAudio::Mix AeroplaneAudio::ComputeMix() const {
    const AeroplaneController& plane = *m_Plane;
    Mix mix;
    float maxPower = plane.MaxEnginePower();
    // A plane with no maximum power counts as idling, which avoids a division by zero.
    float power = maxPower != 0.0f ? Mathf::Clamp01(plane.EnginePower() / maxPower) : 0.0f;
    // With the default settings, half power gives 0.4 + 0.5 * 1.6 = 1.2, and a forward speed of
    // 100 adds 0.2 to make 1.4. Only the power share is clamped, so speed can take the pitch past
    // the maximum throttle pitch.
    mix.enginePitch = m_EngineMinThrottlePitch +
                      power * (m_EngineMaxThrottlePitch - m_EngineMinThrottlePitch) +
                      plane.ForwardSpeed() * m_EngineFwdSpeedMultiplier;
    // The master volume scales the power at which the engine is loudest, not the result: at 0.5, a
    // quarter of full power gives volume 0.5 and half power already gives 1.
    float divisor = maxPower * m_AdvancedSetttings.engineMasterVolume;
    mix.engineVolume = divisor != 0.0f ? Mathf::Clamp01(plane.EnginePower() / divisor) : 0.0f;

    // The wind uses the body's speed in any direction, unlike the engine pitch, which uses forward
    // speed.
    float speed = m_Rigidbody->velocity().magnitude();
    mix.windPitch = m_WindBasePitch + speed * m_WindSpeedPitchFactor;
    // Here the master volume is the ceiling: with the defaults, speed 50 gives 0.5 * 0.5 = 0.25,
    // and from 100 upward it stays at 0.5. A zero reference speed mutes the wind instead of
    // dividing by it.
    mix.windVolume = m_WindMaxSpeedVolume != 0.0f
                         ? Mathf::Clamp01(speed / m_WindMaxSpeedVolume) * m_AdvancedSetttings.windMasterVolume
                         : 0.0f;
    return mix;
}

void AeroplaneAudio::Update() {
    Mix mix = ComputeMix();
    AudioSource& engine = *m_EngineSoundSource;
    engine.pitch = mix.enginePitch;
    engine.volume = mix.engineVolume;
    AudioSource& wind = *m_WindSoundSource;
    wind.pitch = mix.windPitch;
    wind.volume = mix.windVolume;
}

void AeroplaneAudio::stop_Sound() {
    // Pausing keeps the place in each loop, so play_Sound carries on from there. Both methods use
    // the sources OnEnable makes, so it must have run first.
    m_EngineSoundSource->Pause();
    m_WindSoundSource->Pause();
}

void AeroplaneAudio::play_Sound() {
    m_EngineSoundSource->UnPause();
    m_WindSoundSource->UnPause();
}

}  // namespace tv
