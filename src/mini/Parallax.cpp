#include "mini/Parallax.h"

namespace tv {

TV_COMPONENT(Parallax);

void Parallax::Describe(Describer& d) {
    d.Field("view", view);
    d.Field("follow", follow);
    d.Field("followY", followY);
    d.Field("span", span);
}

void Parallax::Start() {
    start_ = transform().position();
    viewStart_ = view->position();
}

void Parallax::LateUpdate() {
    Vector3 p = start_;
    p.x += (view->position().x - viewStart_.x) * follow;
    p.y += (view->position().y - viewStart_.y) * followY;
    transform().setPosition(p);
    if (span <= 0) return;
    float viewX = view->position().x;
    for (Transform* child : transform().children()) {
        Vector3 c = child->position();
        if (c.x < viewX - span * 0.5f) child->setPosition({c.x + span, c.y, c.z});
    }
}

}  // namespace tv
