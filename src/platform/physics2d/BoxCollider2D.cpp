/*
 * Turns a box into a four-cornered Box2D polygon in its body's frame, and supplies the numbers
 * that show when it must be rebuilt.
 */
#include "platform/physics2d/BoxCollider2D.h"

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

TV_COMPONENT(BoxCollider2D);

void BoxCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("size", size);
}

void BoxCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {offset.x, offset.y, size.x, size.y});
}

bool BoxCollider2D::SameShapeKey(const float* key, std::size_t n) const {
    // The order must match AppendShapeKey. Testing the count first keeps the reads within the key.
    return n == 4 && key[0] == offset.x && key[1] == offset.y && key[2] == size.x && key[3] == size.y;
}

std::unique_ptr<ShapeSet> BoxCollider2D::BuildShapes(const Frame2D& frame, std::string& error) const {
    // Absolute halves keep the corners counter-clockwise before the frame is applied: size (2, -4)
    // starts at (-1, -2) from the offset.
    Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    std::vector<b2Vec2> corners{
        frame.Apply(offset + Vector2{-h.x, -h.y}), frame.Apply(offset + Vector2{h.x, -h.y}),
        frame.Apply(offset + Vector2{h.x, h.y}), frame.Apply(offset + Vector2{-h.x, h.y})};
    auto set = std::make_unique<ShapeSet>();
    if (!AddPolygon(*set, corners)) {
        error = "the box is too small to collide";
        return nullptr;
    }
    return set;
}

}  // namespace tv
