#pragma once
// Sound sources on scene objects, and the listener. The source plays through the audio
// device (OpenAL in a window, a silent device that still keeps time when headless).

#include <memory>
#include <string>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

struct AudioClip;

class AudioSource : public Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Overlaps whatever the source plays; follows its volume and mute.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
    bool isPlaying() const;
    float time() const;
    // A temporary 3D source at `position` that removes itself when the clip ends.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, Vector3 position, float volume = 1.0f);

    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    ~AudioSource() override;

  private:
    void EnsureVoice();
    void Sync();
    int voice_ = 0;
    bool paused_ = false;
    bool wasPlaying_ = false;
};

// The one listener: its volume is the global volume; it sits on the active camera.
class AudioListener : public Behaviour {
  public:
    static float volume();
    static void setVolume(float v);
    void Describe(Describer&) override {}
    void LateUpdate() override;
};

}  // namespace tv
