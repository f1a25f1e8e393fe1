/*
 * Builds a Bullet height field from a grid of heights and adds two shortcuts for rays against it.
 * BuildShape checks the grid, scales the heights into the ShapeHolder, makes the field over them
 * and then fills HeightTops from the finished field. StraightRay answers vertical rays by testing
 * the two triangles of one square, and HeightTops::Above tells when a segment stays clear of the
 * ground under it. Both work in the field's own frame, which is centred on its box, not on the
 * terrain's corner.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(TerrainCollider);

void TerrainCollider::SetHeights(int samplesX, int samplesZ, std::vector<float> heights) {
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    heights_ = std::move(heights);
    // The shape key holds this count in place of the heights, so new heights on a grid of the same
    // size still change the key.
    ++version_;
}

void TerrainCollider::Describe(Describer& d) {
    Collider::Describe(d);
    d.Field("size", size);
    d.Field("samplesX", samplesX_);
    d.Field("samplesZ", samplesZ_);
    d.Field("heights", heights_);
}

bool TerrainCollider::Valid(std::string& error) const {
    if (samplesX_ < 2 || samplesZ_ < 2) {
        error = "a grid of " + std::to_string(samplesX_) + " by " + std::to_string(samplesZ_) +
                " samples (needs at least 2 by 2)";
        return false;
    }
    // Widened before multiplying, so that a large grid cannot overflow int.
    size_t want = static_cast<size_t>(samplesX_) * static_cast<size_t>(samplesZ_);
    if (heights_.size() != want) {
        error = std::to_string(heights_.size()) + " heights for a " + std::to_string(samplesX_) + " by " +
                std::to_string(samplesZ_) + " grid (needs " + std::to_string(want) + ")";
        return false;
    }
    if (!std::all_of(heights_.begin(), heights_.end(), [](float h) { return std::isfinite(h); })) {
        error = "a height is not a number";
        return false;
    }
    return true;
}

void TerrainCollider::AppendShapeKey(ShapeKey& key) const {
    key.Add(static_cast<float>(version_), static_cast<float>(samplesX_), static_cast<float>(samplesZ_),
            static_cast<float>(heights_.size()), size.x, size.y, size.z);
}

MatchingHeightfield::MatchingHeightfield(int samplesX, int samplesZ, const float* data, float low, float high)
    : btHeightfieldTerrainShape(samplesX, samplesZ, data, low, high, 1, false) {
    // Splits each square along the diagonal from (x, z) to (x+1, z+1). StraightRay builds its two
    // triangles on that diagonal and declines to answer without this flag.
    m_flipQuadEdges = true;
}

// btHeightfieldTerrainShape::getVertex for float heights and y up.
void MatchingHeightfield::Corner(int x, int z, btVector3& vertex) const {
    // Five samples across make m_width 4, so x runs from -2 to 2 before scaling. Heights are
    // likewise taken from the middle of the field's range.
    btScalar height = m_heightfieldDataFloat[(z * m_heightStickWidth) + x];
    vertex.setValue((-m_width / btScalar(2.0)) + x, height - m_localOrigin.getY(),
                    (-m_length / btScalar(2.0)) + z);
    vertex *= m_localScaling;
}

// btTriangleRaycastCallback::processTriangle with no flags, then the report of
// btCollisionWorld's bridge for concave shapes: returns the new hit fraction.
float MatchingHeightfield::Triangle(const btVector3* v, const btVector3& from, const btVector3& to,
                                    float hitFraction, int x, int z, const btCollisionObject& object,
                                    btCollisionWorld::RayResultCallback& cb) const {
    const btVector3& vert0 = v[0];
    const btVector3& vert1 = v[1];
    const btVector3& vert2 = v[2];
    btVector3 v10 = vert1 - vert0;
    btVector3 v20 = vert2 - vert0;
    btVector3 triangleNormal = v10.cross(v20);
    const btScalar dist = vert0.dot(triangleNormal);
    btScalar distA = triangleNormal.dot(from);
    distA -= dist;
    btScalar distB = triangleNormal.dot(to);
    distB -= dist;
    // Both ends on one side of the plane, or an end exactly on it, is no crossing.
    if (distA * distB >= btScalar(0.0)) return hitFraction;
    const btScalar projLength = distA - distB;
    // Signed distances of 3 and -1 cross at 3 / 4 = 0.75 of the way.
    const btScalar distance = distA / projLength;
    if (!(distance < hitFraction)) return hitFraction;
    btScalar edgeTolerance = triangleNormal.length2();
    // Slightly below zero, so a point on the edge shared by two triangles is not lost between them
    // by rounding. It grows with the squared normal, as the products it is compared with do.
    edgeTolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    btVector3 v0p = vert0 - point;
    btVector3 v1p = vert1 - point;
    btVector3 cp0 = v0p.cross(v1p);
    if (!(cp0.dot(triangleNormal) >= edgeTolerance)) return hitFraction;
    btVector3 v2p = vert2 - point;
    btVector3 cp1 = v1p.cross(v2p);
    if (!(cp1.dot(triangleNormal) >= edgeTolerance)) return hitFraction;
    btVector3 cp2 = v2p.cross(v0p);
    if (!(cp2.dot(triangleNormal) >= edgeTolerance)) return hitFraction;
    triangleNormal.normalize();
    // Turned to face the side the ray starts from.
    btVector3 normal = distA <= btScalar(0.0) ? -triangleNormal : triangleNormal;
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = x;
    shapeInfo.m_triangleIndex = z;
    btVector3 normalWorld = object.getWorldTransform().getBasis() * normal;
    btCollisionWorld::LocalRayResult result(&object, &shapeInfo, normalWorld, distance);
    return cb.addSingleResult(result, true);
}

bool MatchingHeightfield::StraightRay(const btVector3& from, const btVector3& to,
                                      const btCollisionObject& object,
                                      btCollisionWorld::RayResultCallback& cb) const {
    // Corner reads float heights with y up, the triangles below assume this diagonal and winding,
    // and Triangle applies no ray flags. In other cases false tells the caller that nothing was
    // tested.
    if (from.x() != to.x() || from.z() != to.z() || m_upAxis != 1 || m_heightDataType != PHY_FLOAT ||
        !m_flipQuadEdges || m_flipTriangleWinding || cb.m_flags != 0)
        return false;
    // btHeightfieldTerrainShape::performRaycast: both ends fall in one square.
    btVector3 begin = from / m_localScaling;
    // Turns a position into grid units counted from the first sample. With five samples 2 apart, x
    // = 1 becomes 0.5 + 2 = 2.5, which is square 2.
    begin += m_localOrigin;
    const int x = static_cast<int>(std::floor(begin.x())), z = static_cast<int>(std::floor(begin.z()));
    // Off the grid there is no ground to meet, so the ray is answered without a hit. The last
    // sample in a row starts no square, hence the - 1.
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return true;
    // ProcessTrianglesAction::exec with the quad's edges flipped: (x, z), (x+1, z), (x+1, z+1)
    // then (x, z), (x+1, z+1), (x, z+1).
    btVector3 first[3], second[3];
    Corner(x, z, first[0]);
    Corner(x + 1, z, first[1]);
    Corner(x + 1, z + 1, first[2]);
    second[0] = first[0];
    second[1] = first[2];
    Corner(x, z + 1, second[2]);
    float hitFraction = Triangle(first, from, to, cb.m_closestHitFraction, x, z, object, cb);
    // Takes the fraction the callback returned for the first triangle, so only a nearer hit
    // counts.
    Triangle(second, from, to, hitFraction, x, z, object, cb);
    return true;
}

void HeightTops::Build(const btHeightfieldTerrainShape& field, int samplesX, int samplesZ) {
    btVector3 first, nextX, nextZ;
    field.getVertex(0, 0, first);
    field.getVertex(1, 0, nextX);
    field.getVertex(0, 1, nextZ);
    x0 = first.x();
    z0 = first.z();
    // Steps are read from the field's vertices, so they already include its scaling; the scaling
    // must be set before this runs.
    stepX = nextX.x() - first.x();
    stepZ = nextZ.z() - first.z();
    squaresX = samplesX - 1;
    squaresZ = samplesZ - 1;
    // Rounded up so leftover squares get a block too: if kBlock were 4, 10 squares would need (10
    // + 3) / 4 = 3 blocks.
    blocksX = (squaresX + kBlock - 1) / kBlock;
    blocksZ = (squaresZ + kBlock - 1) / kBlock;
    top.assign(static_cast<size_t>(blocksX * blocksZ), -BT_LARGE_FLOAT);
    for (int z = 0; z < samplesZ; ++z)
        for (int x = 0; x < samplesX; ++x) {
            btVector3 v;
            field.getVertex(x, z, v);
            // A vertex is a corner of up to four squares, which may lie in neighbouring blocks.
            for (int sz : {z - 1, z})
                for (int sx : {x - 1, x}) {
                    if (sx < 0 || sz < 0 || sx >= squaresX || sz >= squaresZ) continue;
                    float& t = top[static_cast<size_t>((sz / kBlock) * blocksX + sx / kBlock)];
                    t = std::fmax(t, v.y());
                }
        }
    // The lowest of the block tops, not the lowest height: a segment that does not clear this
    // clears no block, which lets Above stop early.
    lowest = top.empty() ? 0.0f : *std::min_element(top.begin(), top.end());
}

// True only when the segment's lower end is more than `room` above the top of each block it may
// pass over. False means only that this could not be shown, not that the ground is met.
bool HeightTops::Above(const btVector3& a, const btVector3& b, float room) const {
    if (!(stepX > 0.0f) || !(stepZ > 0.0f) || top.empty()) return false;
    float low = std::fmin(a.y(), b.y());
    // Down to the ground (the common ray): below every block's top, so above none.
    if (!(low > lowest + room)) return false;
    // The squares under the segment's flat box, and one more on every side.
    auto squares = [](float lo, float hi, float origin, float step, int count, int& first, int& last) {
        float from = std::floor((lo - origin) / step) - 1.0f, to = std::floor((hi - origin) / step) + 1.0f;
        if (!(from <= to)) return false;  // not numbers
        // Clamped while still a float, since converting an out-of-range float to int is undefined.
        // A segment beyond the grid is held against the border blocks.
        first = static_cast<int>(std::clamp(from, 0.0f, static_cast<float>(count - 1)));
        last = static_cast<int>(std::clamp(to, 0.0f, static_cast<float>(count - 1)));
        return true;
    };
    int x0s, x1s, z0s, z1s;
    if (!squares(std::fmin(a.x(), b.x()), std::fmax(a.x(), b.x()), x0, stepX, squaresX, x0s, x1s) ||
        !squares(std::fmin(a.z(), b.z()), std::fmax(a.z(), b.z()), z0, stepZ, squaresZ, z0s, z1s))
        return false;
    // Done at the first block the segment does not clear (at once for a ray down to the ground).
    for (int bz = z0s / kBlock; bz <= z1s / kBlock; ++bz)
        for (int bx = x0s / kBlock; bx <= x1s / kBlock; ++bx)
            if (!(low > top[static_cast<size_t>(bz * blocksX + bx)] + room)) return false;
    return true;
}

std::unique_ptr<ShapeHolder> TerrainCollider::BuildShape(Vector3 scale, std::string& error) const {
    if (!Valid(error)) return nullptr;
    Vector3 a = Abs(scale);
    Vector3 extent = Vector3::Scale(Abs(size), a);
    auto s = std::make_unique<ShapeHolder>();
    // The field keeps a pointer to these numbers instead of a copy, so they live in the holder
    // beside it and must not be resized while the shape exists.
    s->scalars.reserve(heights_.size());
    for (float h : heights_) s->scalars.push_back(h * extent.y);
    auto [lo, hi] = std::minmax_element(s->scalars.begin(), s->scalars.end());
    float low = *lo, high = *hi;
    auto field = std::make_unique<MatchingHeightfield>(samplesX_, samplesZ_, s->scalars.data(), low, high);
    float spacingX = extent.x / static_cast<float>(samplesX_ - 1);
    float spacingZ = extent.z / static_cast<float>(samplesZ_ - 1);
    // Heights are already in final units, so y stays 1. The floors keep a zero size from giving a
    // zero scaling, which StraightRay divides by.
    field->setLocalScaling(btVector3(std::fmax(spacingX, 1e-6f), 1.0f, std::fmax(spacingZ, 1e-6f)));
    s->tops = std::make_unique<HeightTops>();
    s->tops->Build(*field, samplesX_, samplesZ_);
    s->shape = std::move(field);
    // Bullet centres the field on its box; the terrain's transform is its corner at height 0.
    s->offset = {extent.x * 0.5f, (low + high) * 0.5f, extent.z * 0.5f};
    // Size (100, 10, 100) with heights from 0 to 0.6 gives half extents and an offset of (50, 3,
    // 50). A flat field still gets a little thickness.
    s->halfExtents = {extent.x * 0.5f, std::fmax((high - low) * 0.5f, 1e-3f), extent.z * 0.5f};
    s->volume = 8.0f * s->halfExtents.x * s->halfExtents.y * s->halfExtents.z;
    s->concave = true;
    return s;
}

void TerrainCollider::LocalBox(Vector3& c, Vector3& extents) const {
    std::string error;
    float low = 0, high = 0;
    // A grid that fails the check gives a flat box at height 0.
    if (Valid(error)) {
        auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
        low = *lo * size.y;
        high = *hi * size.y;
    }
    c = {size.x * 0.5f, (low + high) * 0.5f, size.z * 0.5f};
    extents = {std::fabs(size.x) * 0.5f, std::fabs(high - low) * 0.5f, std::fabs(size.z) * 0.5f};
}

}  // namespace tv
