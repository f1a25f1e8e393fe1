// A polygon collider: a convex outline of up to eight corners goes to Box2D as it is;
// any other is cut into triangles by clipping ears.

#include "platform/physics2d/PolygonCollider2D.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

TV_COMPONENT(PolygonCollider2D);

namespace {

// Walks the corners in order and compares the signs of their turns: one left turn and one right
// turn are enough to answer false. Turns below 1e-9 are skipped, so a point halfway along a
// straight edge does not decide the sign.
bool Convex(const std::vector<b2Vec2>& p) {
    int sign = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Needs a, b, c counter-clockwise. A point exactly on an edge counts as inside, so a corner
// touching a candidate ear blocks it.
bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Cuts a counter-clockwise outline into triangles by clipping ears; false when the
// outline crosses itself (no ear is left to clip).
bool Triangulate(const std::vector<b2Vec2>& p, std::vector<std::array<b2Vec2, 3>>& out) {
    // Indices of the corners not yet cut off; the outline itself stays unchanged, and corners are
    // told apart by index rather than position.
    std::vector<size_t> left(p.size());
    std::iota(left.begin(), left.end(), size_t{0});
    // Each pass removes one corner or returns false, so the loop ends. Five corners without
    // straight ones lose two ears here, and the three left over make the third triangle.
    while (left.size() > 3) {
        bool clipped = false;
        size_t m = left.size();
        for (size_t i = 0; i < m && !clipped; ++i) {
            size_t ia = left[(i + m - 1) % m], ib = left[i], ic = left[(i + 1) % m];
            float turn = Cross(p[ia], p[ib], p[ic]);
            // Tested before the reflex check, as a turn of nearly zero may have either sign. No
            // triangle is emitted, since it would have no area.
            if (std::fabs(turn) < 1e-9f) {  // a corner on a straight edge: drop it
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // a reflex corner is no ear
            bool empty = true;
            for (size_t j : left)
                if (j != ia && j != ib && j != ic && InTriangle(p[j], p[ia], p[ib], p[ic])) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.push_back({p[ia], p[ib], p[ic]});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return false;
    }
    if (left.size() == 3) out.push_back({p[left[0]], p[left[1]], p[left[2]]});
    return true;
}

}  // namespace

void PolygonCollider2D::Describe(Describer& d) {
    Collider2D::Describe(d);
    d.Field("points", points);
}

// The key is offset x, offset y, corner count, then x and y per corner: 9 floats for a triangle.
// SameShapeKey reads this same layout, so change both together.
void PolygonCollider2D::AppendShapeKey(std::vector<float>& key) const {
    key.insert(key.end(), {offset.x, offset.y, static_cast<float>(points.size())});
    for (Vector2 p : points) key.insert(key.end(), {p.x, p.y});
}

// The length is tested first, which keeps the later reads inside the key. Values are compared
// exactly, so the smallest edit to a point counts as a new shape.
bool PolygonCollider2D::SameShapeKey(const float* key, std::size_t n) const {
    if (n != 3 + 2 * points.size() || key[0] != offset.x || key[1] != offset.y ||
        key[2] != static_cast<float>(points.size()))
        return false;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (key[3 + 2 * i] != points[i].x || key[4 + 2 * i] != points[i].y) return false;
    return true;
}

std::unique_ptr<ShapeSet> PolygonCollider2D::BuildShapes(const Frame2D& frame, std::string& error) const {
    // Corners in the body's frame, without repeats (the outline closes by itself).
    std::vector<b2Vec2> corners;
    for (Vector2 p : points) {
        b2Vec2 v = frame.Apply(p + offset);
        // Measured from the last corner kept, not the last point read, so a run of closely spaced
        // points cannot vanish as a whole when it covers a real distance.
        if (!corners.empty() && b2DistanceSquared(corners.back(), v) < kMinCornerGap * kMinCornerGap)
            continue;
        corners.push_back(v);
    }
    while (corners.size() > 1 &&
           b2DistanceSquared(corners.front(), corners.back()) < kMinCornerGap * kMinCornerGap)
        corners.pop_back();
    float area2 = corners.size() >= 3 ? SignedArea2(corners) : 0.0f;
    // SignedArea2 gives twice the area, hence the half. Fewer than three corners arrive here as 0
    // and fail too.
    if (std::fabs(area2) * 0.5f <= kMinPolygonArea) {
        error = "its outline of " + std::to_string(points.size()) + " points encloses no area";
        return nullptr;
    }
    // Triangulate and InTriangle take a positive turn as convex, so a clockwise outline has to be
    // reversed first.
    if (area2 < 0) std::reverse(corners.begin(), corners.end());

    auto set = std::make_unique<ShapeSet>();
    // When AddPolygon refuses the whole outline, control falls through to the triangles.
    if (Convex(corners) && AddPolygon(*set, corners)) return set;
    std::vector<std::array<b2Vec2, 3>> triangles;
    if (!Triangulate(corners, triangles)) {
        error = "its outline crosses itself";
        return nullptr;
    }
    // Results are ignored on purpose: one refused triangle does not fail the collider, only a set
    // left with none does, below.
    for (auto& t : triangles) AddPolygon(*set, {t[0], t[1], t[2]});  // slivers are left out
    if (set->polygons.empty()) {
        error = "its outline is too thin to collide";
        return nullptr;
    }
    return set;
}

}  // namespace tv
