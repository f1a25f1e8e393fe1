#pragma once
// Scales the jet's exhaust with the throttle: longer, bigger and hotter-coloured flame.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class AeroplaneController;
class ParticleSystem;

class JetParticleEffect : public Behaviour {
  public:
    Color minColour = Color::clear();
    Ref<AeroplaneController> m_Jet;
    Ref<ParticleSystem> m_System;
    float m_OriginalStartSize = 0.0f;
    float m_OriginalLifetime = 0.0f;
    Color m_OriginalStartColor;

    void Describe(Describer& d) override;
    void Start() override;
    void Update() override;
};

}  // namespace tv
