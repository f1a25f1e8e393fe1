#pragma once
// The plane's engine and wind loops: engine pitch and volume follow the engine power and
// forward speed, the wind follows the speed. The level pauses and resumes both.

#include <memory>

#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

namespace tv {

class AudioSource;
class AeroplaneController;
class Rigidbody;

class AeroplaneAudio : public Behaviour {
  public:
    struct AdvancedSetttings {
        float engineMinDistance = 50.0f;
        float engineMaxDistance = 1000.0f;
        float engineDopplerLevel = 1.0f;
        float engineMasterVolume = 0.5f;
        float windMinDistance = 10.0f;
        float windMaxDistance = 100.0f;
        float windDopplerLevel = 1.0f;
        float windMasterVolume = 0.5f;
        void Describe(Describer& d);
    };

    std::shared_ptr<AudioClip> m_EngineSound;
    float m_EngineMinThrottlePitch = 0.4f;
    float m_EngineMaxThrottlePitch = 2.0f;
    float m_EngineFwdSpeedMultiplier = 0.002f;
    std::shared_ptr<AudioClip> m_WindSound;
    float m_WindBasePitch = 0.2f;
    float m_WindSpeedPitchFactor = 0.004f;
    float m_WindMaxSpeedVolume = 100.0f;
    AdvancedSetttings m_AdvancedSetttings;
    Ref<AudioSource> m_EngineSoundSource, m_WindSoundSource;
    Ref<AeroplaneController> m_Plane;
    Ref<Rigidbody> m_Rigidbody;

    void stop_Sound();
    void play_Sound();

    // The four values the frame step gives the two sources.
    struct Mix {
        float enginePitch = 0, engineVolume = 0, windPitch = 0, windVolume = 0;
    };
    Mix ComputeMix() const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace tv
