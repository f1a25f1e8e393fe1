#pragma once
// Real sound through OpenAL Soft: one source per voice, a small shared pool of sources for
// one-shots, one buffer per clip. Positions are converted from the game's left-handed space.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/VoiceSettings.h"

namespace tv {

class OpenALAudioDevice final : public AudioDevice {
  public:
    // Null when no sound device opens (the reason goes to an info line; the caller decides what
    // to tell the player).
    static std::unique_ptr<OpenALAudioDevice> Open();
    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    bool IsHeadless() const override { return false; }
    const std::string& DeviceName() const { return deviceName_; }
    // OpenAL errors met so far (each also logged).
    int ErrorCount() const { return errors_; }
    static constexpr int kOneShotSources = 24;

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

    void SetListenerPosition(glm::vec3 position) override;
    void SetListenerOrientation(glm::vec3 forward, glm::vec3 up) override;
    void SetListenerVelocity(glm::vec3 velocity) override;
    void SetListenerVolume(float volume) override;
    float ListenerVolume() const override { return listenerVolume_; }

    void Update(float dt) override;

  private:
    OpenALAudioDevice() = default;

    struct Voice {
        VoiceSettings settings;
        unsigned source = 0;  // 0 = none could be made: the voice stays silent
        bool paused = false;
        bool temporary = false;
    };
    struct OneShot {
        unsigned source = 0;
        VoiceHandle owner = kNoVoice;
        float volumeScale = 1.0f;
        std::uint64_t started = 0;
        std::shared_ptr<const AudioClip> clip;  // kept alive while its buffer is attached
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ApplyAll(const Voice& v);
    void ApplyGain(const Voice& v);
    void ApplyPlace(const Voice& v);
    void ApplyPlace(const Voice& v, unsigned source);
    void ApplyToOneShots(const Voice& v, VoiceHandle handle, bool place);
    void ReleaseOneShot(OneShot& shot);
    void StopOneShots(VoiceHandle owner);
    bool Sounding(unsigned source) const;
    void CheckErrors(const char* what) const;

    // ALCdevice* and ALCcontext*, kept opaque so the header stays free of OpenAL.
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<VoiceHandle, Voice> voices_;
    std::vector<OneShot> oneShots_;
    std::map<const AudioClip*, Buffer> buffers_;
    VoiceHandle next_ = 1;
    std::uint64_t oneShotCounter_ = 0;
    glm::vec3 listenerPosition_{0.0f}, listenerVelocity_{0.0f};
    float listenerVolume_ = 1.0f;
    mutable int errors_ = 0;
    bool warnedSources_ = false;
};

}  // namespace tv
