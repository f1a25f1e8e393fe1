/*
 * Each LateUpdate places the layer from its own start plus a share of the camera's travel since
 * Start, then moves children that fell behind.
 */
#include "mini/Parallax.h"

#include "platform/view/View.h"

namespace tv {

TV_COMPONENT(Parallax);

void Parallax::Describe(Describer& d) {
    d.Field("view", view);
    d.Field("follow", follow);
    d.Field("followY", followY);
    d.Field("span", span);
}

void Parallax::Start() {
    // A layer of a template cannot name the scene's camera: it follows the main one.
    if (!view)
        if (Camera* cam = Camera::main()) view = &cam->transform();
    start_ = transform().position();
    if (view) viewStart_ = view->position();
}

void Parallax::LateUpdate() {
    if (!view) return;
    Vector3 p = start_;
    p.x += (view->position().x - viewStart_.x) * follow;
    p.y += (view->position().y - viewStart_.y) * followY;
    transform().setPosition(p);
    if (span <= 0) return;
    float viewX = view->position().x;
    for (Transform* child : transform().children()) {
        Vector3 c = child->position();
        // The layer has already moved, so these are this frame's world positions. With span 1000
        // and the camera at 3000, a child at 2450 is behind 2500 and goes to 3450.
        if (c.x < viewX - span * 0.5f) {
            child->setPosition({c.x + span, c.y, c.z});
            child->DrawnWhereItIs();
        }
    }
}

}  // namespace tv
