#pragma once
// Owns the sound device for the running engine and advances it once per frame with real
// (unscaled) time, so sound goes on while the game is paused through the time scale.

#include <memory>

#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"

namespace tv {

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioDevice& device() { return *device_; }
    void Present(float realDt) override;
    int Order() const override { return 100; }

    // The system of the running engine (made on first use).
    static AudioSystem& Get();
    // Set by an AudioListener each frame; without one the listener follows the main camera.
    bool listenerPlaced = false;

  private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace tv
