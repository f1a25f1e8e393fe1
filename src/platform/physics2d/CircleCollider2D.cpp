/*
 * Turns a disc into one Box2D circle in its body's frame, and supplies the numbers that show when
 * it must be rebuilt.
 */
#include "platform/physics2d/CircleCollider2D.h"

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

TV_COMPONENT(CircleCollider2D);

void CircleCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("radius", radius);
}

void CircleCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {offset.x, offset.y, radius});
}

bool CircleCollider2D::SameShapeKey(const float* key, std::size_t n) const {
    // Same order as AppendShapeKey, with the count tested before any number is read.
    return n == 3 && key[0] == offset.x && key[1] == offset.y && key[2] == radius;
}

std::unique_ptr<ShapeSet> CircleCollider2D::BuildShapes(const Frame2D& frame, std::string& error) const {
    // One factor scales the radius, so the disc stays round under uneven scale, while its centre
    // goes through the full frame below.
    float r = std::fabs(radius) * frame.RadiusScale() * kMetresPerUnit;
    if (r < kMinCornerGap) {
        error = "the circle is too small to collide";
        return nullptr;
    }
    b2CircleShape shape;
    shape.m_p = frame.Apply(offset);
    shape.m_radius = r;
    auto set = std::make_unique<ShapeSet>();
    set->circles.push_back(shape);
    return set;
}

}  // namespace tv
