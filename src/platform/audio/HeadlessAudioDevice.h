#pragma once
// The silent audio device for tests and headless runs: nothing is heard, but playback time
// moves with Update(dt) × pitch, clips end, loops wrap and one-shots run out, and everything
// can be inspected.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/VoiceSettings.h"

namespace tv {

class HeadlessAudioDevice final : public AudioDevice {
  public:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        float time = 0.0f;
        bool held = false;  // paused with its voice
    };
    struct Voice {
        VoiceSettings settings;
        bool playing = false;
        bool paused = false;
        float time = 0.0f;
        std::vector<OneShot> oneShots;
        bool temporary = false;                     // made by PlayClipAtPoint
        std::shared_ptr<const AudioClip> lastClip;  // last clip started by Play or PlayOneShot
        int playsStarted = 0;
        int oneShotsStarted = 0;
    };

    bool IsHeadless() const override { return true; }

    VoiceHandle CreateVoice() override;
    void DestroyVoice(VoiceHandle voice) override;
    bool IsVoice(VoiceHandle voice) const override;

    void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) override;
    void SetVolume(VoiceHandle voice, float volume) override;
    void SetPitch(VoiceHandle voice, float pitch) override;
    void SetLoop(VoiceHandle voice, bool loop) override;
    void SetMute(VoiceHandle voice, bool mute) override;
    void SetSpatialBlend(VoiceHandle voice, float blend) override;
    void SetPosition(VoiceHandle voice, glm::vec3 position) override;
    void SetDistances(VoiceHandle voice, float minDistance, float maxDistance) override;
    void SetDopplerLevel(VoiceHandle voice, float level) override;
    void SetVelocity(VoiceHandle voice, glm::vec3 velocity) override;

    void Play(VoiceHandle voice) override;
    void Pause(VoiceHandle voice) override;
    void Resume(VoiceHandle voice) override;
    void Stop(VoiceHandle voice) override;
    bool IsPlaying(VoiceHandle voice) const override;
    bool IsPaused(VoiceHandle voice) const override;
    float Time(VoiceHandle voice) const override;
    void SetTime(VoiceHandle voice, float seconds) override;

    void PlayOneShot(VoiceHandle voice, std::shared_ptr<const AudioClip> clip,
                     float volumeScale = 1.0f) override;
    int ActiveOneShots(VoiceHandle voice) const override;
    VoiceHandle PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position,
                                float volume = 1.0f) override;

    void SetListenerPosition(glm::vec3 position) override { listenerPosition_ = position; }
    void SetListenerOrientation(glm::vec3 forward, glm::vec3 up) override;
    void SetListenerVelocity(glm::vec3 velocity) override { listenerVelocity_ = velocity; }
    void SetListenerVolume(float volume) override;
    float ListenerVolume() const override { return listenerVolume_; }

    void Update(float dt) override;

    // --- Inspection (tests and scripted-run reports) ------------------------------------------
    const Voice* Inspect(VoiceHandle voice) const;
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    // The clip most recently started anywhere (Play, PlayOneShot or PlayClipAtPoint).
    std::shared_ptr<const AudioClip> LastClipPlayed() const { return lastClip_; }
    int OneShotsStarted() const { return oneShotsStarted_; }
    int ClipsPlayedAtPoint() const { return playedAtPoint_; }
    // Names of the clips started, oldest first (the newest 1000).
    const std::vector<std::string>& PlayedNames() const { return played_; }
    // How loud the voice's own clip would be heard now: 0 unless playing; volume × listener
    // volume × distance fall-off otherwise (0 when muted).
    float Loudness(VoiceHandle voice) const;
    glm::vec3 ListenerPosition() const { return listenerPosition_; }
    glm::vec3 ListenerForward() const { return listenerForward_; }
    glm::vec3 ListenerUp() const { return listenerUp_; }
    glm::vec3 ListenerVelocity() const { return listenerVelocity_; }

  private:
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    void Started(const std::shared_ptr<const AudioClip>& clip);

    std::unordered_map<VoiceHandle, Voice> voices_;
    VoiceHandle next_ = 1;
    glm::vec3 listenerPosition_{0.0f}, listenerForward_{0.0f, 0.0f, 1.0f}, listenerUp_{0.0f, 1.0f, 0.0f};
    glm::vec3 listenerVelocity_{0.0f};
    float listenerVolume_ = 1.0f;
    std::shared_ptr<const AudioClip> lastClip_;
    int oneShotsStarted_ = 0;
    int playedAtPoint_ = 0;
    std::vector<std::string> played_;
};

}  // namespace tv
