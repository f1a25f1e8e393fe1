/*
 * Lowers and raises the landing gear from the plane's altitude and its straight-line distance to
 * the runway object. Start collects the components and the runway position that Update measures
 * against. Update then decides the state each frame, hands it to the animator and announces a
 * change with a camera and a sound.
 */
#include "simulator/flight/LandingGear.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "simulator/flight/AeroplaneController.h"

namespace tv {

TV_COMPONENT(LandingGear);

void LandingGear::Describe(Describer& d) {
    d.Field("openAtAltitude", openAtAltitude);
    d.Field("closeAtAltitude", closeAtAltitude);
    d.Field("tyreOpenCamera", tyreOpenCamera);
    d.Field("audioSource", audioSource);
    d.Field("tyreOpenClip", tyreOpenClip);
    d.Field("timeForLevelStart", timeForLevelStart);
    d.Property("State", &LandingGear::StateValue);
}

void LandingGear::Start() {
    m_Plane = GetComponent<AeroplaneController>();
    m_Animator = GetComponent<Animator>();
    m_Rigidbody = GetComponent<Rigidbody>();
    SceneObject* runway = Find("runway");
    if (!runway) {
        // Without a runway the gear has nothing to measure against; say so once,
        // not every frame.
        Log::Error("LandingGear on \"" + object().name + "\": the scene has no object named \"runway\".");
        // Update dereferences runwayLanding, so it must not run without a runway.
        setEnabled(false);
        return;
    }
    runwayLanding = &runway->transform();
}

void LandingGear::OnEnable() {
    timeForLevelStart = 0.0f;
}

// A change within the first kQuietSeconds after enabling still moves the gear, but without camera
// or sound, and it is not announced later.
void LandingGear::Announce() {
    if (timeForLevelStart <= kQuietSeconds) return;
    if (tyreOpenCamera) tyreOpenCamera->SetActive(true);
    audioSource->PlayOneShot(tyreOpenClip);
}

void LandingGear::Update() {
    float altitude = m_Plane->Altitude();
    float distance = Vector3::Distance(transform().position(), runwayLanding->position());
    if (m_State == GearState::Close && altitude < openAtAltitude && distance < kRunwayRange) {
        m_State = GearState::Open;
        Announce();
    }
    // Closing needs both height and distance, as opening needs both to be small: high but near, or
    // low but far, the gear keeps its state.
    if (m_State == GearState::Open && altitude > closeAtAltitude && distance > kRunwayRange) {
        m_State = GearState::Close;
        Announce();
    }
    m_Animator->SetInteger("GearState", static_cast<int>(m_State));
    timeForLevelStart += Time::deltaTime();
}

}  // namespace tv
