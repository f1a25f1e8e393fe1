#pragma once
// The sound hub of the menu and simulator scenes: interface and game-event effects on one
// source, named extra sounds, and a background-music playlist on a second source.

#include <memory>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/audio/AudioSource.h"

namespace tv {

struct AudioClip;
using Clip = std::shared_ptr<AudioClip>;

struct DefaultSounds {
    std::vector<Clip> countdownSound;
    Clip startRaceSound, checkpointSound, lastcheckpointSound, failedSound, completeSound, coinsSound,
        coincompleteSound;
    void Describe(Describer& d);
};

struct AdditionalGameSounds {
    std::string soundName;
    Clip sound;
    void Describe(Describer& d);
};

enum class PlayMode { Order = 0, Random = 1 };
enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
TV_ENUM_NAMES(PlayMode, "Order", "Random");
TV_ENUM_NAMES(MusicStart, "Immediate", "BeforeCountdown", "AfterCountdown");

class SoundManager : public Behaviour {
  public:
    static Ref<SoundManager> instance;
    Ref<AudioSource> audioSource;
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;
    std::vector<Clip> backgroundMusic;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Describe(Describer& d) override;

    void PlayDefaultSound(const Clip& c);
    void PlaySound(const std::string& name, bool sound2D);
    void PlaySoundAtLocation(const std::string& name, Vector3 location);
    void PlayClip(const Clip& clip, Vector3 position, float volume, float minDistance);
    void StartMusic();
    void SetVolume();
    // The global volume the player hears: the stored "MasterVolume", or half volume before
    // anything is stored. The settings slider shows this same value.
    static float StoredMasterVolume();
    static constexpr float kDefaultMasterVolume = 0.5f;

    AudioSource* music() const { return bgmAudio.get(); }
    int currentTrack() const { return lastIndex; }

  private:
    void PlayMusicTrack(int i);
    void PlayRandomTrack();
    Ref<AudioSource> bgmAudio;
    int trackIndex = 0;
    int lastIndex = 0;
};

}  // namespace tv
