/*
 * Drives a particle system's lifetime, size and colour from the plane's throttle. Start must run
 * first: it finds the plane among the parents and stores the system's authored values, which
 * Update scales every frame.
 */
#include "simulator/flight/JetParticleEffect.h"

#include <stdexcept>

#include "platform/Engine.h"
#include "platform/view/View.h"
#include "simulator/flight/AeroplaneController.h"

namespace tv {

TV_COMPONENT(JetParticleEffect);

void JetParticleEffect::Describe(Describer& d) {
    d.Field("minColour", minColour);
}

void JetParticleEffect::Start() {
    m_Jet = GetComponentInParent<AeroplaneController>();
    if (!m_Jet) throw std::runtime_error(" AeroplaneContoller not found in object hierarchy");
    m_System = GetComponent<ParticleSystem>();
    ParticleSystem& system = *m_System;
    // Update overwrites these settings, so the originals are kept; scaling the current values
    // instead would shrink the flame further each frame.
    m_OriginalLifetime = system.startLifetime;
    m_OriginalStartSize = system.startSize;
    m_OriginalStartColor = system.startColor;
}

void JetParticleEffect::Update() {
    float t = Mathf::Clamp01(m_Jet->Throttle());
    ParticleSystem& system = *m_System;
    system.startLifetime = m_OriginalLifetime * t;
    // Size never drops below 30 percent: at half throttle it is 0.65 of the original, while
    // lifetime is 0.5. At zero throttle the lifetime is 0.
    system.startSize = Mathf::Lerp(m_OriginalStartSize * 0.3f, m_OriginalStartSize, t);
    system.startColor = Color::Lerp(minColour, m_OriginalStartColor, t);
}

}  // namespace tv
