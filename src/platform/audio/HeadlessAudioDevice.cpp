/*
 * Keeps the books of a sound device without making sound, so playback can be followed by calls
 * alone. Voices sit in a map by handle, and each holds its settings, its clip time and a list of
 * one-shots. Play, Pause, Stop and the setters only change that record; time moves in Update,
 * which also ends clips, drops finished one-shots and frees temporary voices. Counters and a list
 * of clip names record what was started.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <cmath>

namespace tv {

// Gives null for an unknown or freed handle; the callers test for that, which is how calls on such
// handles come to do nothing.
HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceHandle voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Inspect(VoiceHandle voice) const {
    return Find(voice);
}

// The clip must not be null; callers check first. At 1000 names the oldest 100 are dropped, so the
// list never grows past 1000.
void HeadlessAudioDevice::Started(const std::shared_ptr<const AudioClip>& clip) {
    lastClip_ = clip;
    if (played_.size() >= 1000) played_.erase(played_.begin(), played_.begin() + 100);
    played_.push_back(clip->name);
}

VoiceHandle HeadlessAudioDevice::CreateVoice() {
    VoiceHandle h = next_++;
    // After the largest 32-bit value the counter wraps to 0, which means no voice, so it moves on
    // to 1.
    if (next_ == kNoVoice) next_ = 1;
    voices_.emplace(h, Voice{});
    return h;
}

void HeadlessAudioDevice::DestroyVoice(VoiceHandle voice) {
    voices_.erase(voice);
}

bool HeadlessAudioDevice::IsVoice(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

void HeadlessAudioDevice::SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    // Setting the same clip again must not disturb playback, so it returns before the reset below.
    if (!v || v->settings.clip == clip) return;
    v->settings.clip = std::move(clip);
    v->playing = false;
    v->time = 0.0f;
    // A pause now holds only one-shots, if any.
    v->paused = v->paused && !v->oneShots.empty();
}

void HeadlessAudioDevice::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* v = Find(voice)) v->settings.SetVolume(volume);
}
void HeadlessAudioDevice::SetPitch(VoiceHandle voice, float pitch) {
    if (Voice* v = Find(voice)) v->settings.SetPitch(pitch);
}
void HeadlessAudioDevice::SetLoop(VoiceHandle voice, bool loop) {
    if (Voice* v = Find(voice)) v->settings.loop = loop;
}
void HeadlessAudioDevice::SetMute(VoiceHandle voice, bool mute) {
    if (Voice* v = Find(voice)) v->settings.mute = mute;
}
void HeadlessAudioDevice::SetSpatialBlend(VoiceHandle voice, float blend) {
    if (Voice* v = Find(voice)) v->settings.SetSpatialBlend(blend);
}
void HeadlessAudioDevice::SetPosition(VoiceHandle voice, glm::vec3 position) {
    if (Voice* v = Find(voice)) v->settings.position = position;
}
void HeadlessAudioDevice::SetDistances(VoiceHandle voice, float minDistance, float maxDistance) {
    if (Voice* v = Find(voice)) v->settings.SetDistances(minDistance, maxDistance);
}
void HeadlessAudioDevice::SetDopplerLevel(VoiceHandle voice, float level) {
    if (Voice* v = Find(voice)) v->settings.SetDopplerLevel(level);
}
void HeadlessAudioDevice::SetVelocity(VoiceHandle voice, glm::vec3 velocity) {
    if (Voice* v = Find(voice)) v->settings.velocity = velocity;
}

void HeadlessAudioDevice::Play(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v || !v->settings.clip) return;
    v->playing = true;
    v->time = 0.0f;
    v->paused = false;
    // Play ends a pause, so shots held by it have to go on too; left held, they would wait for a
    // Resume that returns early.
    for (auto& shot : v->oneShots) shot.held = false;
    v->lastClip = v->settings.clip;
    ++v->playsStarted;
    Started(v->settings.clip);
}

void HeadlessAudioDevice::Pause(VoiceHandle voice) {
    Voice* v = Find(voice);
    // With nothing sounding there is nothing to hold, so the voice does not become paused.
    if (!v || v->paused || (!v->playing && v->oneShots.empty())) return;
    v->paused = true;
    // The hold is kept per shot: a one-shot started during the pause is not held and runs on.
    for (auto& shot : v->oneShots) shot.held = true;
}

void HeadlessAudioDevice::Resume(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    for (auto& shot : v->oneShots) shot.held = false;
}

void HeadlessAudioDevice::Stop(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->playing = false;
    v->paused = false;
    v->time = 0.0f;
    v->oneShots.clear();
}

bool HeadlessAudioDevice::IsPlaying(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->playing && !v->paused;
}

bool HeadlessAudioDevice::IsPaused(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

float HeadlessAudioDevice::Time(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    // playing stays true during a pause, so a paused voice still reports where it stands.
    return v && v->playing ? v->time : 0.0f;
}

void HeadlessAudioDevice::SetTime(VoiceHandle voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->playing || !std::isfinite(seconds)) return;
    // The clip needs no null test: Play sets playing only when there is a clip, and SetClip clears
    // it on a change.
    float length = v->settings.clip->length;
    v->time = std::clamp(seconds, 0.0f, std::max(0.0f, length - 1e-6f));
}

void HeadlessAudioDevice::PlayOneShot(VoiceHandle voice, std::shared_ptr<const AudioClip> clip,
                                      float volumeScale) {
    Voice* v = Find(voice);
    if (!v || !clip) return;
    // Started and lastClip still need the pointer, so both come before it is moved into the
    // OneShot.
    Started(clip);
    v->lastClip = clip;
    ++v->oneShotsStarted;
    ++oneShotsStarted_;
    v->oneShots.push_back(
        OneShot{std::move(clip), VoiceSettings::Clean(volumeScale, 0.0f, 16.0f, 1.0f), 0.0f, false});
}

int HeadlessAudioDevice::ActiveOneShots(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<int>(v->oneShots.size()) : 0;
}

// The settings are in place before Play starts the voice. Loop stays at its default, so the clip
// ends and Update can free the voice; the handle is unknown from then on.
VoiceHandle HeadlessAudioDevice::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position,
                                                 float volume) {
    if (!clip) return kNoVoice;
    VoiceHandle h = CreateVoice();
    Voice& v = voices_[h];
    v.temporary = true;
    v.settings.clip = std::move(clip);
    v.settings.SetSpatialBlend(1.0f);
    v.settings.position = position;
    v.settings.SetVolume(volume);
    ++playedAtPoint_;
    Play(h);
    return h;
}

void HeadlessAudioDevice::SetListenerOrientation(glm::vec3 forward, glm::vec3 up) {
    listenerForward_ = forward;
    listenerUp_ = up;
}

void HeadlessAudioDevice::SetListenerVolume(float volume) {
    listenerVolume_ = VoiceSettings::Clean(volume, 0.0f, 1.0f, 1.0f);
}

// Counts the voice's own clip, not its one-shots, and gives 0 when paused, stopped or muted.
// Volume 0.5 at listener volume 0.8 and blend 0 gives 0.4; any blend above 0 also applies the
// distance gain in full.
float HeadlessAudioDevice::Loudness(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    if (!v || !IsPlaying(voice) || v->settings.mute) return 0.0f;
    float distance = v->settings.spatialBlend > 0.0f ? v->settings.DistanceGain(listenerPosition_) : 1.0f;
    return v->settings.volume * listenerVolume_ * distance;
}

void HeadlessAudioDevice::Update(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Pitch is playback speed: dt 0.1 at pitch 2 moves the clip and its one-shots by 0.2
        // seconds.
        const float step = dt * v.settings.pitch;
        if (v.playing && !v.paused) {
            const float length = v.settings.clip->length;
            v.time += step;
            if (v.time >= length) {
                // The overshoot is kept so that a loop holds its timing: length 1, time 0.95 and a
                // step of 0.1 give 0.05. A clip of length 0 ends instead, as fmod by 0 gives NaN.
                if (v.settings.loop && length > 0.0f) {
                    v.time = std::fmod(v.time, length);
                } else {
                    v.playing = false;
                    v.time = 0.0f;
                }
            }
        }
        for (auto shot = v.oneShots.begin(); shot != v.oneShots.end();) {
            if (!shot->held) shot->time += step;
            // erase returns the shot after the removed one, so none is skipped.
            shot = shot->time >= shot->clip->length ? v.oneShots.erase(shot) : shot + 1;
        }
        // A pause with nothing left to hold is dropped, so IsPaused does not stay true on an idle
        // voice.
        if (v.oneShots.empty() && !v.playing) v.paused = false;
        // A voice made for one clip at a point frees itself once that clip has ended.
        if (v.temporary && !v.playing && v.oneShots.empty()) {
            // Erasing gives the next voice, which is why the loop header does not advance the
            // iterator itself.
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tv
