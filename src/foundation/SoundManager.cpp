/*
 * Effects and music run on separate sources. Named and default effects are one-shots on
 * audioSource, while StartMusic builds its own object and source for the playlist. Update then
 * polls that music source and starts the next track whenever it has stopped. Until StartMusic has
 * run with a non-empty list there is no music source, and Update does nothing.
 */
#include "foundation/SoundManager.h"

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioClip.h"

namespace tv {

Ref<SoundManager> SoundManager::instance;

void DefaultSounds::Describe(Describer& d) {
    d.Field("countdownSound", countdownSound);
    d.Field("startRaceSound", startRaceSound);
    d.Field("checkpointSound", checkpointSound);
    d.Field("lastcheckpointSound", lastcheckpointSound);
    d.Field("failedSound", failedSound);
    d.Field("completeSound", completeSound);
    d.Field("coinsSound", coinsSound);
    d.Field("coincompleteSound", coincompleteSound);
}

void AdditionalGameSounds::Describe(Describer& d) {
    d.Field("soundName", soundName);
    d.Field("sound", sound);
}

void SoundManager::Awake() {
    instance = this;
    audioSource = GetComponent<AudioSource>();
    SetVolume();
}

void SoundManager::Start() {
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    SceneObject* o = NewObject("Background Music");
    bgmAudio = o->AddComponent<AudioSource>();
    // A lone track loops by itself. With several, looping must stay off, because Update changes
    // track only when it sees the source stopped.
    bgmAudio->loop = backgroundMusic.size() == 1;
    bgmAudio->spatialBlend = 0.0f;
    bgmAudio->volume = musicVolume;
    if (playMode == PlayMode::Random)
        PlayMusicTrack(Random::Range(0, static_cast<int>(backgroundMusic.size())));
    else
        PlayMusicTrack(0);
}

void SoundManager::PlayMusicTrack(int i) {
    bgmAudio->clip = backgroundMusic[static_cast<size_t>(i)];
    bgmAudio->Play();
    lastIndex = i;
}

void SoundManager::PlayRandomTrack() {
    int n = static_cast<int>(backgroundMusic.size());
    if (n <= 1) {
        // One track loops; if something stopped it, start it again.
        PlayMusicTrack(0);
        // Without this return the redraw below would never end for a single track, as 0 would
        // always equal lastIndex.
        return;
    }
    // Draws again until the index differs from the last one. With three tracks and lastIndex 1, a
    // draw of 1 is thrown away and 0 or 2 is played.
    int i = Random::Range(0, n);
    while (i == lastIndex) i = Random::Range(0, n);
    PlayMusicTrack(i);
}

void SoundManager::Update() {
    if (!bgmAudio) return;
    if (!bgmAudio->isPlaying()) {
        if (playMode == PlayMode::Random) {
            PlayRandomTrack();
        } else {
            // StartMusic already played track 0, so the first step goes to 1. Three tracks run 0,
            // 1, 2, 0.
            trackIndex++;
            if (trackIndex >= static_cast<int>(backgroundMusic.size())) trackIndex = 0;
            PlayMusicTrack(trackIndex);
        }
    }
    // Copied every frame, so a change to musicVolume is heard while a track is playing.
    bgmAudio->volume = musicVolume;
}

void SoundManager::PlayDefaultSound(const Clip& c) {
    // The effect source is shared, so each call sets the blend it needs and does not rely on what
    // the previous call left.
    audioSource->spatialBlend = 0.0f;
    audioSource->PlayOneShot(c);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    audioSource->spatialBlend = sound2D ? 0.0f : 1.0f;
    // The loop does not stop at a match: entries sharing a name all play, and an unknown name is
    // silent.
    for (auto& s : additionalGameSounds)
        if (s.soundName == name) audioSource->PlayOneShot(s.sound);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, Vector3 location) {
    audioSource->spatialBlend = 1.0f;
    for (auto& s : additionalGameSounds)
        if (s.soundName == name) AudioSource::PlayClipAtPoint(s.sound, location);
}

void SoundManager::PlayClip(const Clip& clip, Vector3 position, float volume, float minDistance) {
    SceneObject* o = NewObject("One shot audio");
    o->transform().setPosition(position);
    auto* src = o->AddComponent<AudioSource>();
    src->spatialBlend = 1.0f;
    src->clip = clip;
    src->volume = volume;
    src->minDistance = minDistance;
    src->Play();
    // The object lives as long as its clip. A null clip gives a delay of 0, so the empty object
    // does not linger.
    Destroy(o, clip ? clip->length : 0.0f);
}

float SoundManager::StoredMasterVolume() {
    // HasKey tells a stored 0, which is silence chosen by the player, from a value never stored.
    return Prefs::HasKey(Keys::MasterVolume) ? Prefs::GetFloat(Keys::MasterVolume) : kDefaultMasterVolume;
}

void SoundManager::SetVolume() {
    AudioListener::setVolume(StoredMasterVolume());
}

void SoundManager::Describe(Describer& d) {
    d.Field("audioSource", audioSource);
    d.Field("defaultSounds", defaultSounds);
    d.Field("additionalGameSounds", additionalGameSounds);
    d.Field("musicStart", musicStart);
    d.Field("playMode", playMode);
    d.Field("musicVolume", musicVolume);
    d.Field("backgroundMusic", backgroundMusic);
    d.Method("StartMusic", &SoundManager::StartMusic);
    d.Method("SetVolume", &SoundManager::SetVolume);
    d.Method("PlaySound", &SoundManager::PlaySound);
}

TV_COMPONENT(SoundManager);

}  // namespace tv
