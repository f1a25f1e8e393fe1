/*
 * Moves the camera toward a goal computed from the target's position, then corrects the height. It
 * runs in LateUpdate so that it follows movement already made in Update.
 */
#include "mini/CameraFollow2D.h"

#include <algorithm>

namespace tv {

TV_COMPONENT(CameraFollow2D);

void CameraFollow2D::Describe(Describer& d) {
    Singleton<CameraFollow2D>::Describe(d);
    d.Field("target", target);
    d.Field("delay", delay);
    d.Field("distance", distance);
    d.Field("heigtLimit", heigtLimit);
    d.Field("height", height);
    d.Field("InitialPos", InitialPos);
    d.Method("ResetCamera", &CameraFollow2D::ResetCamera);
}

void CameraFollow2D::Start() {
    // The remainder is dropped: 1080 pixels give 10.
    height = static_cast<float>(Screen::height() / 100);
    InitialPos = transform().position();
}

void CameraFollow2D::ResetCamera() {
    target = nullptr;
    transform().setPosition(InitialPos);
}

void CameraFollow2D::LateUpdate() {
    Transform* t = target.get();
    // Without a target the camera stays put, which is why ResetCamera clears the target before
    // moving back.
    if (!t) return;
    // With the default delay, a frame longer than 0.1 ms already gives 1, so the camera lands on
    // the goal at once.
    float k = std::clamp(Time::deltaTime() * delay, 0.0f, 1.0f);
    Vector3 at = t->position();
    Vector3 goal{at.x + kLead, at.y, at.z - distance};
    Vector3 p = transform().position();
    p = p + (goal - p) * k;
    // The band is tested against half the height and set to the whole of it.
    if (p.y < height * 0.5f) p.y = height;
    if (p.y > height * 0.5f + heigtLimit) p.y = height + heigtLimit;
    transform().setPosition(p);
}

}  // namespace tv
