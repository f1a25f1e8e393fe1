// The 2D collider base: joining and leaving the world, and the shape helpers the three
// collider kinds share.

#include "platform/physics2d/Collider2D.h"

#include <algorithm>

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

namespace physics2d_detail {

// Measures where the rotation sends the x axis within the xy plane, in degrees from -180 to 180. A
// quarter turn about z sends it to (0, 1), giving 90.
float AngleOf(const Quaternion& q) {
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x) * Mathf::Rad2Deg;
}

// Scales, then rotates, then moves; the angle is in radians, unlike AngleOf's result. With scale
// (2, 1), a quarter turn and position (3, 0), the point (1, 0) becomes (3, 2) before ToB2.
b2Vec2 Frame2D::Apply(Vector2 local) const {
    float x = local.x * scale.x, y = local.y * scale.y;
    float c = std::cos(angle), s = std::sin(angle);
    return ToB2({c * x - s * y + position.x, s * x + c * y + position.y});
}

// Positive when o, a, b turn left, zero when they lie on a line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Twice the area, positive for counter-clockwise corners: a unit square gives 2. The modulo closes
// the outline.
float SignedArea2(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

namespace {

// The convex hull's corners, counter-clockwise (monotone chain).
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<b2Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The return pass builds the upper side. The limit t stops it from popping corners of the
    // finished lower side.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The return pass ends on the starting corner again, so the duplicate is dropped.
    h.resize(k - 1);
    return h;
}

}  // namespace

bool UsablePolygon(const std::vector<b2Vec2>& corners) {
    if (corners.size() < 3 || corners.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            if (b2DistanceSquared(corners[i], corners[j]) < kMinCornerGap * kMinCornerGap) return false;
    std::vector<b2Vec2> hull = Hull(corners);
    // Corners on one line leave a hull of fewer than three, and the half undoes SignedArea2's
    // doubling.
    return hull.size() >= 3 && 0.5f * SignedArea2(hull) > kMinPolygonArea;
}

bool AddPolygon(ShapeSet& set, const std::vector<b2Vec2>& corners) {
    // Checked first because Box2D's Set asserts on too few corners or a degenerate outline.
    if (!UsablePolygon(corners)) return false;
    b2PolygonShape shape;
    shape.Set(corners.data(), static_cast<int32>(corners.size()));
    set.polygons.push_back(shape);
    return true;
}

}  // namespace physics2d_detail

using namespace physics2d_detail;

Collider2D::~Collider2D() {
    if (world_) world_->Remove(*this);
}

// Once registered, the answer is the body the collider was joined to. Otherwise the search starts
// at its own object and passes over disabled bodies to reach an enabled one higher up.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (entry_) return entry_->owner ? entry_->owner->rb : nullptr;
    // Not in a world: the rigid body it would join.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->object().GetComponent<Rigidbody2D>(); rb && rb->enabled()) return rb;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!entry_ || !IsFinite(point)) return false;
    // A collider may own several fixtures, and a hit on one is enough.
    for (b2Fixture* f : entry_->fixtures)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

void Collider2D::Describe(Describer& d) {
    d.Field("isTrigger", isTrigger);
    d.Field("offset", offset);
}

void Collider2D::OnEnable() {
    // An already registered collider is not added twice; the removal paths test the same pointer.
    if (!world_) engine().System<PhysicsWorld2D>().Add(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}
}  // namespace tv
