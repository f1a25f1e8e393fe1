/*
 * Plays clips through OpenAL by mapping voice handles to AL sources, sharing a fixed pool of
 * further sources among one-shots, and caching one AL buffer per clip. Setters first record the
 * value in the voice's settings and then push it to its source and to the one-shots it owns, so a
 * voice without a source still keeps its settings. Playing state is not stored but asked of
 * OpenAL; only the pause flag is kept here. Update has to run regularly, because it frees ended
 * one-shots, temporary voices and the buffers of clips that have gone. Open makes the context
 * current before any other AL call, and the destructor takes things down in the reverse order.
 */
#include "platform/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Log.h"

namespace tv {

namespace {

// OpenAL's context is process-wide, so only one device may be open at a time.
bool gDeviceOpen = false;

// OpenAL is right-handed (z towards the viewer); the game is left-handed (z forward).
void ToAl(glm::vec3 v, ALfloat out[3]) {
    // Negating z mirrors between the two spaces: the game's forward (0, 0, 1) becomes (0, 0, -1),
    // which is OpenAL's default view direction. Positions, velocities and orientation all have to
    // pass through here, or left/right and front/back would disagree.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Source 0 means no source could be made. It reads as AL_INITIAL without an AL call, so a silent
// voice counts as neither playing nor paused.
ALint State(unsigned source) {
    ALint state = AL_INITIAL;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open() {
    if (gDeviceOpen) {
        Log::Info("OpenAL: a sound device is already open");
        return nullptr;
    }
    // A null name asks for the system's default device.
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("OpenAL: no sound device could be opened");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Info("OpenAL: the sound device opened but no context could be made on it");
        // The context may exist and yet fail to become current, so it is destroyed only if it was
        // made, and before its device is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenALAudioDevice> d(new OpenALAudioDevice());
    // Set only once the object exists, since its destructor is what clears the flag again.
    gDeviceOpen = true;
    d->device_ = device;
    d->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    d->deviceName_ = name ? name : "";

    // Clears any error left from earlier, so that the check after the first alGenSources below
    // reports on that call.
    alGetError();
    // With a roll-off factor of 1 this gives gain = min / distance, with the distance clamped to
    // min..max. For min 2 and max 50, a source 8 away is heard at 0.25, and beyond 50 it stays at
    // 0.04.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(1.0f);
    alSpeedOfSound(343.3f);
    d->SetListenerOrientation({0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    for (int i = 0; i < kOneShotSources; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // Running out of sources is not fatal here: the pool just ends up smaller than
        // kOneShotSources, possibly empty, which PlayOneShot checks for.
        if (alGetError() != AL_NO_ERROR) break;
        d->oneShots_.push_back(OneShot{source});
    }
    d->CheckErrors("opening the device");
    Log::Infof("Sound device \"{}\" opened", d->deviceName_);
    return d;
}

// Sources go first, because OpenAL refuses to delete a buffer that is still attached to one. The
// context must stay current until the last AL object is gone, and must be released before it is
// destroyed.
OpenALAudioDevice::~OpenALAudioDevice() {
    for (auto& [handle, v] : voices_) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
    }
    for (auto& shot : oneShots_) {
        alSourceStop(shot.source);
        alSourcei(shot.source, AL_BUFFER, 0);
        alDeleteSources(1, &shot.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    gDeviceOpen = false;
}

// alGetError also clears the error it returns, so a call here reports a failure once, under the
// description of whichever step checks first.
void OpenALAudioDevice::CheckErrors(const char* what) const {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    ++errors_;
    const ALchar* text = alGetString(error);
    Log::Errorf("OpenAL error {} (0x{:x}) while {}", text ? text : "?", static_cast<unsigned>(error), what);
}

OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceHandle voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const OpenALAudioDevice::Voice* OpenALAudioDevice::Find(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// Paused counts as sounding: a held source still owns its position and must not be recycled as if
// it had ended.
bool OpenALAudioDevice::Sounding(unsigned source) const {
    ALint state = State(source);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Returns the cached AL buffer for a clip, or makes and fills one. The result is 0 for a null or
// empty clip or when no buffer can be made; attaching 0 to a source detaches whatever it had.
unsigned OpenALAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->samples.empty()) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The map is keyed by address, and a freed clip's address can be reused by a new one. The
        // weak pointer tells them apart: it locks to this very clip only if the entry was made for
        // it.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // An old clip lived at this address; its buffer is no longer attached anywhere.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    // Samples are clamped before scaling, since values beyond ±1 would overflow 16 bits. 0.5
    // becomes 16384, and both 1.0 and 1.7 become 32767.
    std::vector<std::int16_t> pcm(clip->samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        ++errors_;
        Log::Errorf("OpenAL: no buffer could be made for the clip \"{}\"", clip->name);
        return 0;
    }
    // The data is mono because OpenAL places only mono buffers in 3D. AL copies the samples, so
    // pcm may go away on return.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate);
    CheckErrors("loading a clip");
    // Only a weak reference is stored, so the cache never keeps a clip alive; Update deletes the
    // buffer once the clip has expired.
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

void OpenALAudioDevice::ApplyGain(const Voice& v) {
    if (!v.source) return;
    alSourcef(v.source, AL_GAIN, v.settings.mute ? 0.0f : v.settings.volume);
    // OpenAL needs a pitch above zero, so a pitch of 0 or less becomes a crawl at 0.001 rather
    // than an error.
    alSourcef(v.source, AL_PITCH, std::max(v.settings.pitch, 0.001f));
}

// Works on any source, so a voice's one-shots can be placed with the same settings as the voice
// itself. For the velocity, a listener at 10, a voice at 4 and blend × doppler level of 0.5 give
// 10 + (4 - 10) × 0.5 = 7; at 0 the source moves with the listener and no shift is heard.
void OpenALAudioDevice::ApplyPlace(const Voice& v, unsigned source) {
    const VoiceSettings& s = v.settings;
    ALfloat position[3], velocity[3];
    // A fully 2D sound is pinned to the listener's own position, so distance and direction have no
    // effect on it.
    if (s.spatialBlend <= 0.0f) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        ToAl(glm::vec3(0.0f), position);
        ToAl(glm::vec3(0.0f), velocity);
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        ToAl(s.HeardPosition(listenerPosition_), position);
        // OpenAL has one doppler factor for everything; a voice's own level scales its motion
        // relative to the listener instead, which gives the same shift for level 0 and 1.
        ToAl(listenerVelocity_ + (s.velocity - listenerVelocity_) * (s.spatialBlend * s.dopplerLevel),
             velocity);
    }
    alSourcefv(source, AL_POSITION, position);
    alSourcefv(source, AL_VELOCITY, velocity);
    alSourcef(source, AL_REFERENCE_DISTANCE, s.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, s.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
}

void OpenALAudioDevice::ApplyPlace(const Voice& v) {
    if (v.source) ApplyPlace(v, v.source);
}

// Brings the one-shots that a voice owns in line with its current settings. Pass place = false
// when only gain or pitch changed, which spares the position calls.
void OpenALAudioDevice::ApplyToOneShots(const Voice& v, VoiceHandle handle, bool place) {
    for (auto& shot : oneShots_) {
        if (shot.owner != handle) continue;
        // The one-shot's own scale multiplies the voice's volume: 0.5 × 0.4 plays at 0.2. Keeping
        // the scale in the slot lets a later volume change or unmute restore the right mix.
        alSourcef(shot.source, AL_GAIN, v.settings.mute ? 0.0f : v.settings.volume * shot.volumeScale);
        alSourcef(shot.source, AL_PITCH, std::max(v.settings.pitch, 0.001f));
        if (place) ApplyPlace(v, shot.source);
    }
}

void OpenALAudioDevice::ApplyAll(const Voice& v) {
    if (!v.source) return;
    ApplyGain(v);
    ApplyPlace(v);
    alSourcei(v.source, AL_LOOPING, v.settings.loop ? AL_TRUE : AL_FALSE);
}

// Returns a slot to the pool. The buffer is detached before the clip reference is dropped, because
// once the clip expires Update deletes its buffer, which must not be attached then.
void OpenALAudioDevice::ReleaseOneShot(OneShot& shot) {
    alSourceStop(shot.source);
    alSourcei(shot.source, AL_BUFFER, 0);
    shot.owner = kNoVoice;
    shot.clip.reset();
}

void OpenALAudioDevice::StopOneShots(VoiceHandle owner) {
    for (auto& shot : oneShots_)
        if (shot.owner == owner) ReleaseOneShot(shot);
}

VoiceHandle OpenALAudioDevice::CreateVoice() {
    VoiceHandle h = next_++;
    // When the counter wraps it steps over kNoVoice, so that value is not handed out as a handle.
    if (next_ == kNoVoice) next_ = 1;
    Voice v;
    alGenSources(1, &v.source);
    // The voice is still created, with source 0, so the caller gets a usable handle and its
    // settings are kept. The log line appears once per device, not once per voice.
    if (alGetError() != AL_NO_ERROR) {
        v.source = 0;
        if (!warnedSources_) Log::Error("OpenAL: out of sound sources; further voices stay silent");
        warnedSources_ = true;
    }
    ApplyAll(v);
    CheckErrors("making a voice");
    voices_.emplace(h, v);
    return h;
}

void OpenALAudioDevice::DestroyVoice(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v) return;
    StopOneShots(voice);
    if (v->source) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        alDeleteSources(1, &v->source);
    }
    // This ends the life of the Voice that v points to, so nothing may use v afterwards.
    voices_.erase(voice);
    CheckErrors("freeing a voice");
}

bool OpenALAudioDevice::IsVoice(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

void OpenALAudioDevice::SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    // Setting the clip it already has changes nothing, so a playing voice is not interrupted.
    if (!v || v->settings.clip == clip) return;
    v->settings.clip = std::move(clip);
    if (!v->source) return;
    // OpenAL does not allow the buffer of a playing or paused source to change, so the source is
    // stopped first. The new clip therefore waits for Play.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(BufferFor(v->settings.clip)));
    // A pause now holds only one-shots, if any.
    v->paused = v->paused && ActiveOneShots(voice) > 0;
    CheckErrors("setting a clip");
}

void OpenALAudioDevice::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->settings.SetVolume(volume);
        ApplyGain(*v);
        ApplyToOneShots(*v, voice, false);
    }
}

void OpenALAudioDevice::SetPitch(VoiceHandle voice, float pitch) {
    if (Voice* v = Find(voice)) {
        v->settings.SetPitch(pitch);
        ApplyGain(*v);
        ApplyToOneShots(*v, voice, false);
    }
}

void OpenALAudioDevice::SetLoop(VoiceHandle voice, bool loop) {
    if (Voice* v = Find(voice)) {
        v->settings.loop = loop;
        if (v->source) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenALAudioDevice::SetMute(VoiceHandle voice, bool mute) {
    if (Voice* v = Find(voice)) {
        v->settings.mute = mute;
        ApplyGain(*v);
        ApplyToOneShots(*v, voice, false);
    }
}

void OpenALAudioDevice::SetSpatialBlend(VoiceHandle voice, float blend) {
    if (Voice* v = Find(voice)) {
        v->settings.SetSpatialBlend(blend);
        ApplyPlace(*v);
        ApplyToOneShots(*v, voice, true);
    }
}

void OpenALAudioDevice::SetPosition(VoiceHandle voice, glm::vec3 position) {
    if (Voice* v = Find(voice)) {
        v->settings.position = position;
        ApplyPlace(*v);
        ApplyToOneShots(*v, voice, true);
    }
}

void OpenALAudioDevice::SetDistances(VoiceHandle voice, float minDistance, float maxDistance) {
    if (Voice* v = Find(voice)) {
        v->settings.SetDistances(minDistance, maxDistance);
        ApplyPlace(*v);
        ApplyToOneShots(*v, voice, true);
    }
}

void OpenALAudioDevice::SetDopplerLevel(VoiceHandle voice, float level) {
    if (Voice* v = Find(voice)) {
        v->settings.SetDopplerLevel(level);
        ApplyPlace(*v);
        ApplyToOneShots(*v, voice, true);
    }
}

void OpenALAudioDevice::SetVelocity(VoiceHandle voice, glm::vec3 velocity) {
    if (Voice* v = Find(voice)) {
        v->settings.velocity = velocity;
        ApplyPlace(*v);
        ApplyToOneShots(*v, voice, true);
    }
}

// Starts the voice's clip from the beginning. Nothing happens, and a pause is left as it was, when
// there is no source or no clip with samples.
void OpenALAudioDevice::Play(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v || !v->source || !v->settings.clip || v->settings.clip->samples.empty()) return;
    // Without the rewind, playing a paused source would carry on from where it was held instead of
    // restarting.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
    v->paused = false;
    // One-shots held by an earlier pause go on as well: the flag has just been cleared, so Resume
    // would return early and leave them held.
    for (auto& shot : oneShots_)
        if (shot.owner == voice && State(shot.source) == AL_PAUSED) alSourcePlay(shot.source);
    CheckErrors("playing a voice");
}

void OpenALAudioDevice::Pause(VoiceHandle voice) {
    Voice* v = Find(voice);
    // A second Pause must not run on: it would find nothing playing, clear the flag, and Resume
    // would then do nothing.
    if (!v || v->paused) return;
    bool held = false;
    if (State(v->source) == AL_PLAYING) {
        alSourcePause(v->source);
        held = true;
    }
    for (auto& shot : oneShots_) {
        if (shot.owner == voice && State(shot.source) == AL_PLAYING) {
            alSourcePause(shot.source);
            held = true;
        }
    }
    // The flag is set only if something was actually held, so pausing an idle voice does not mark
    // it as paused.
    v->paused = held;
    CheckErrors("pausing a voice");
}

void OpenALAudioDevice::Resume(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v || !v->paused) return;
    // The state is checked because alSourcePlay on a stopped source would start it again from the
    // beginning.
    if (State(v->source) == AL_PAUSED) alSourcePlay(v->source);
    for (auto& shot : oneShots_)
        if (shot.owner == voice && State(shot.source) == AL_PAUSED) alSourcePlay(shot.source);
    v->paused = false;
    CheckErrors("resuming a voice");
}

void OpenALAudioDevice::Stop(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->source) alSourceStop(v->source);
    StopOneShots(voice);
    v->paused = false;
    CheckErrors("stopping a voice");
}

// Covers only the voice's own clip; one-shots are counted by ActiveOneShots.
bool OpenALAudioDevice::IsPlaying(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && State(v->source) == AL_PLAYING;
}

bool OpenALAudioDevice::IsPaused(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

// Seconds into the clip while playing or paused, and 0 once it has stopped or ended.
float OpenALAudioDevice::Time(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    if (!v || !Sounding(v->source)) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioDevice::SetTime(VoiceHandle voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !Sounding(v->source) || !std::isfinite(seconds)) return;
    float length = v->settings.clip ? v->settings.clip->length : 0.0f;
    // Kept a millisecond short of the end, as OpenAL rejects offsets past it: seeking to 5 s in a
    // 2 s clip lands at 1.999 s. Clips shorter than that millisecond seek to 0.
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, std::max(0.0f, length - 1e-3f)));
    CheckErrors("seeking a voice");
}

void OpenALAudioDevice::PlayOneShot(VoiceHandle voice, std::shared_ptr<const AudioClip> clip,
                                    float volumeScale) {
    Voice* v = Find(voice);
    if (!v || !clip || oneShots_.empty()) return;
    // Fetched before a slot is chosen, so a clip that cannot be loaded does not cut off another
    // sound.
    unsigned buffer = BufferFor(clip);
    if (!buffer) return;
    // A free source, else one whose sound has ended, else the oldest one-shot gives way.
    OneShot* slot = nullptr;
    for (auto& shot : oneShots_) {
        if (shot.owner == kNoVoice || !Sounding(shot.source)) {
            slot = &shot;
            break;
        }
    }
    // The pool is shared by all voices, so the one that gives way may belong to another voice or
    // be paused. With start numbers 7, 8 and 9 in use, 7 is cut.
    if (!slot) {
        slot = &*std::min_element(oneShots_.begin(), oneShots_.end(),
                                  [](const OneShot& a, const OneShot& b) { return a.started < b.started; });
    }
    // Needed even for a slot that has ended by itself: it may still hold its old buffer, clip and
    // owner.
    ReleaseOneShot(*slot);
    slot->owner = voice;
    slot->volumeScale = VoiceSettings::Clean(volumeScale, 0.0f, 16.0f, 1.0f);
    slot->started = ++oneShotCounter_;
    slot->clip = std::move(clip);
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(slot->source, AL_LOOPING, AL_FALSE);
    alSourcef(slot->source, AL_GAIN, v->settings.mute ? 0.0f : v->settings.volume * slot->volumeScale);
    alSourcef(slot->source, AL_PITCH, std::max(v->settings.pitch, 0.001f));
    ApplyPlace(*v, slot->source);
    alSourcePlay(slot->source);
    CheckErrors("playing a one-shot");
}

// Counts playing and paused one-shots. The kNoVoice test matters because free slots carry that
// value as their owner.
int OpenALAudioDevice::ActiveOneShots(VoiceHandle voice) const {
    int n = 0;
    for (const auto& shot : oneShots_)
        if (shot.owner == voice && voice != kNoVoice && Sounding(shot.source)) ++n;
    return n;
}

// Makes a fully 3D voice that plays the clip once and is destroyed by Update when nothing on it
// sounds any more. The caller may use the handle until then; a paused voice is kept, and one set
// to loop lasts until it is stopped. kNoVoice is returned for a null clip or when no source is
// left.
VoiceHandle OpenALAudioDevice::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position,
                                               float volume) {
    if (!clip) return kNoVoice;
    VoiceHandle h = CreateVoice();
    // The reference stays valid through SetClip and Play, since neither adds or removes voices.
    Voice& v = voices_[h];
    if (!v.source) {
        DestroyVoice(h);
        return kNoVoice;
    }
    v.temporary = true;
    v.settings.SetSpatialBlend(1.0f);
    v.settings.position = position;
    v.settings.SetVolume(volume);
    ApplyAll(v);
    SetClip(h, std::move(clip));
    Play(h);
    return h;
}

void OpenALAudioDevice::SetListenerPosition(glm::vec3 position) {
    listenerPosition_ = position;
    ALfloat p[3];
    ToAl(position, p);
    alListenerfv(AL_POSITION, p);
    // Partly 3D voices sit between the listener and their place, so they move with it.
    for (auto& [h, v] : voices_) {
        if (v.settings.spatialBlend > 0.0f && v.settings.spatialBlend < 1.0f) {
            ApplyPlace(v);
            ApplyToOneShots(v, h, true);
        }
    }
}

void OpenALAudioDevice::SetListenerOrientation(glm::vec3 forward, glm::vec3 up) {
    ALfloat at[3], u[3];
    ToAl(forward, at);
    ToAl(up, u);
    ALfloat orientation[6] = {at[0], at[1], at[2], u[0], u[1], u[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioDevice::SetListenerVelocity(glm::vec3 velocity) {
    listenerVelocity_ = velocity;
    ALfloat v[3];
    ToAl(velocity, v);
    alListenerfv(AL_VELOCITY, v);
    for (auto& [h, voice] : voices_) {
        const VoiceSettings& s = voice.settings;
        // At blend 1 and doppler level 1 the velocity formula in ApplyPlace reduces to the voice's
        // own velocity, and 2D voices use none, so those need no refresh when the listener's speed
        // changes.
        if (s.spatialBlend > 0.0f && (s.spatialBlend < 1.0f || s.dopplerLevel != 1.0f)) {
            ApplyPlace(voice);
            ApplyToOneShots(voice, h, true);
        }
    }
}

void OpenALAudioDevice::SetListenerVolume(float volume) {
    listenerVolume_ = VoiceSettings::Clean(volume, 0.0f, 1.0f, 1.0f);
    alListenerf(AL_GAIN, listenerVolume_);
}

// Housekeeping in a fixed order: ended one-shots first, then voices, then buffers. Freeing slots
// and temporary voices drops their clip references, so their buffers can go in the same pass. The
// time step is ignored because OpenAL plays in real time.
void OpenALAudioDevice::Update(float) {
    for (auto& shot : oneShots_)
        if (shot.owner != kNoVoice && !Sounding(shot.source)) ReleaseOneShot(shot);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // The held sounds may be gone without a Resume, for instance when paused one-shots gave up
        // their sources to newer ones.
        if (v.paused && !Sounding(v.source) && ActiveOneShots(it->first) == 0) v.paused = false;
        if (v.temporary && !Sounding(v.source) && ActiveOneShots(it->first) == 0) {
            VoiceHandle h = it->first;
            // Stepped before DestroyVoice, which erases the element and would leave the iterator
            // dangling.
            ++it;
            DestroyVoice(h);
        } else {
            ++it;
        }
    }
    // Buffers of clips nobody holds any more.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Voices and one-shot slots hold strong references to their clips, so an expired clip's
        // buffer is attached to neither.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    CheckErrors("updating sound");
}

}  // namespace tv
