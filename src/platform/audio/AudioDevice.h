#pragma once
// The sound output as the engine sees it: voices addressed by handle, a listener, and a
// per-frame Update. An audio-source component owns one voice; the device mixes, places and
// frees them. Two devices implement it: OpenAL (real sound) and headless (silent, but time
// moves with Update so tests can watch playback).
//
// Positions, directions and velocities are in the game's space (left-handed: x right, y up,
// z forward). Volumes are 0..1. Calls on an unknown or freed handle do nothing.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace tv {

using VoiceHandle = std::uint32_t;
constexpr VoiceHandle kNoVoice = 0;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    virtual bool IsHeadless() const = 0;

    // --- Voices -------------------------------------------------------------------------
    // A new voice: no clip, volume 1, pitch 1, no loop, not muted, 3D blend 0 (2D), at the
    // origin, distances 1..500, doppler level 1, not moving.
    virtual VoiceHandle CreateVoice() = 0;
    virtual void DestroyVoice(VoiceHandle voice) = 0;  // stops it and its one-shots
    virtual bool IsVoice(VoiceHandle voice) const = 0;

    // Changing the clip stops what the voice was playing from it (its one-shots go on).
    virtual void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetVolume(VoiceHandle voice, float volume) = 0;  // clamped to 0..1
    virtual void SetPitch(VoiceHandle voice, float pitch) = 0;    // speed factor, clamped to 0..16
    virtual void SetLoop(VoiceHandle voice, bool loop) = 0;
    virtual void SetMute(VoiceHandle voice, bool mute) = 0;  // silences; playback time goes on
    // 0 = heard flat wherever the voice is, 1 = placed in the world; clamped to 0..1.
    virtual void SetSpatialBlend(VoiceHandle voice, float blend) = 0;
    virtual void SetPosition(VoiceHandle voice, glm::vec3 position) = 0;
    // Full volume inside `minDistance`, falling off (inverse distance) until `maxDistance`,
    // constant beyond it.
    virtual void SetDistances(VoiceHandle voice, float minDistance, float maxDistance) = 0;
    virtual void SetDopplerLevel(VoiceHandle voice, float level) = 0;  // 0 = no pitch shift by motion
    virtual void SetVelocity(VoiceHandle voice, glm::vec3 velocity) = 0;

    // Plays the clip from its start (restarts it when already playing).
    virtual void Play(VoiceHandle voice) = 0;
    // Pause holds the voice (and its one-shots) where it is; Resume continues a paused voice.
    virtual void Pause(VoiceHandle voice) = 0;
    virtual void Resume(VoiceHandle voice) = 0;
    // Stops the clip and every one-shot of the voice; the time goes back to 0.
    virtual void Stop(VoiceHandle voice) = 0;
    // Whether the voice's own clip plays (false while paused; one-shots do not count).
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    virtual bool IsPaused(VoiceHandle voice) const = 0;
    // Seconds into the clip (0 when stopped).
    virtual float Time(VoiceHandle voice) const = 0;
    virtual void SetTime(VoiceHandle voice, float seconds) = 0;

    // Plays `clip` once over whatever the voice plays, at volume × `volumeScale`. It shares the
    // voice's pitch, place, mute and volume, and ends with the voice's Stop.
    virtual void PlayOneShot(VoiceHandle voice, std::shared_ptr<const AudioClip> clip,
                             float volumeScale = 1.0f) = 0;
    // One-shots of the voice still sounding.
    virtual int ActiveOneShots(VoiceHandle voice) const = 0;

    // Plays `clip` from a temporary 3D voice at `position`, freed when the clip ends. Returns
    // that voice (already gone once the clip has ended).
    virtual VoiceHandle PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position,
                                        float volume = 1.0f) = 0;

    // --- Listener -----------------------------------------------------------------------
    virtual void SetListenerPosition(glm::vec3 position) = 0;
    virtual void SetListenerOrientation(glm::vec3 forward, glm::vec3 up) = 0;
    virtual void SetListenerVelocity(glm::vec3 velocity) = 0;
    // Overall volume of everything heard, 0..1.
    virtual void SetListenerVolume(float volume) = 0;
    virtual float ListenerVolume() const = 0;

    // Once per frame with the real (unscaled) frame time: advances playback, ends one-shots,
    // frees finished temporary voices.
    virtual void Update(float dt) = 0;
};

// The OpenAL device when a sound device opens; otherwise (or when `headless`) a silent one.
// A failure to open logs a single warning and never stops the game.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);

}  // namespace tv
