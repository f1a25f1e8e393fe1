#include "platform/physics/RayIndex.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeRays.h"

namespace tv::physics_detail {

namespace {

// The grid has at most this many cells a side, and none smaller than kSmallestCell.
constexpr int kMostCells = 128;
constexpr float kSmallestCell = 16.0f;
// An object over more cells than this is tried by every ray instead.
constexpr int kMostCellsPerObject = 256;
// Objects are binned by their box grown by this much: the broad phase's own box around a
// still object is its exact box or that box with the tree's small margin.
constexpr float kBinSlack = 1.0f;

// The box the broad phase tests a ray against.
bool BroadBox(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return false;
    const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
    if (!leaf) return false;
    lo = leaf->volume.Mins();
    hi = leaf->volume.Maxs();
    return true;
}

// How far above a terrain's vertices a ray must stay to be known to miss it, in metres:
// far more than rounding, so what Bullet's own test would find is never skipped.
constexpr float kAboveTerrain = 1.0f;

}  // namespace

struct RayIndex::Ray {
    btTransform fromT, toT;
    btVector3 from, inverse;
    unsigned signs[3];
    float length;
    bool straight;  // straight up or down: the same x and z at both ends
};

void RayIndex::Build(const WorldImpl& impl) {
    dirty_ = false;
    always_.clear();
    cellItems_.clear();
    struct Still {
        ColEntry* c;
        btVector3 lo, hi;
    };
    std::vector<Still> still;
    btVector3 lo(BT_LARGE_FLOAT, 0, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, 0, -BT_LARGE_FLOAT);
    for (auto& up : impl.colliders) {
        if (!up) continue;  // taken out since the last step
        ColEntry& c = *up;
        if (!c.object) continue;
        btVector3 a(0, 0, 0), b(0, 0, 0);
        if (c.owner || c.rayLoose || !BroadBox(*c.object, a, b)) {
            always_.push_back({c.object.get(), {}});
            continue;
        }
        still.push_back({&c, a, b});
        lo.setMin(a);
        hi.setMax(b);
    }
    nx_ = nz_ = 0;
    cellStart_.assign(1, 0);
    if (still.empty()) return;
    float width = std::max(hi.x() - lo.x(), hi.z() - lo.z()) + 2 * kBinSlack;
    cell_ = std::max(kSmallestCell, width / kMostCells);
    x0_ = lo.x() - kBinSlack;
    z0_ = lo.z() - kBinSlack;
    nx_ = std::clamp(static_cast<int>((hi.x() + kBinSlack - x0_) / cell_) + 1, 1, kMostCells + 1);
    nz_ = std::clamp(static_cast<int>((hi.z() + kBinSlack - z0_) / cell_) + 1, 1, kMostCells + 1);

    // Each object's cells, counted then filled.
    struct Span {
        ColEntry* c;
        int i0, i1, k0, k1;
    };
    std::vector<Span> spans;
    std::vector<int> count(static_cast<size_t>(nx_ * nz_), 0);
    auto cellOf = [&](float v, float origin, int n) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), 0, n - 1);
    };
    for (const Still& o : still) {
        Span s{o.c, cellOf(o.lo.x() - kBinSlack, x0_, nx_), cellOf(o.hi.x() + kBinSlack, x0_, nx_),
               cellOf(o.lo.z() - kBinSlack, z0_, nz_), cellOf(o.hi.z() + kBinSlack, z0_, nz_)};
        if ((s.i1 - s.i0 + 1) * (s.k1 - s.k0 + 1) > kMostCellsPerObject) {
            // Still, so a height field's frame holds until the next build.
            const btCollisionObject& object = *o.c->object;
            StillField field;
            if ((field.tops = FieldOf(object))) {
                field.toLocal = object.getWorldTransform().inverse();
                if (object.getWorldTransform().getBasis() == btMatrix3x3::getIdentity())
                    field.upright = static_cast<const MatchingHeightfield*>(object.getCollisionShape());
            }
            always_.push_back({&object, field});
            continue;
        }
        spans.push_back(s);
        for (int k = s.k0; k <= s.k1; ++k)
            for (int i = s.i0; i <= s.i1; ++i) ++count[static_cast<size_t>(k * nx_ + i)];
    }
    cellStart_.assign(count.size() + 1, 0);
    for (size_t n = 0; n < count.size(); ++n) cellStart_[n + 1] = cellStart_[n] + count[n];
    cellItems_.assign(static_cast<size_t>(cellStart_.back()), nullptr);
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (const Span& s : spans)
        for (int k = s.k0; k <= s.k1; ++k)
            for (int i = s.i0; i <= s.i1; ++i)
                cellItems_[static_cast<size_t>(fill[static_cast<size_t>(k * nx_ + i)]++)] = s.c;
}

// The tops of a standalone height field's squares, or null for any other object.
const HeightTops* RayIndex::FieldOf(const btCollisionObject& o) {
    auto* e = static_cast<const Entry*>(o.getUserPointer());
    if (!e || e->kind != EntryKind::Collider) return nullptr;
    const ShapeHolder* shape = static_cast<const ColEntry*>(e)->shape.get();
    if (!shape || !shape->tops || o.getCollisionShape() != shape->shape.get()) return nullptr;
    return shape->tops.get();
}

// Whether the ray passes well above the height field, where it could meet no square.
bool RayIndex::PassesAbove(const HeightTops& tops, const btTransform& toLocal, const Ray& ray) {
    return tops.Above(toLocal * ray.from, toLocal * ray.toT.getOrigin(), kAboveTerrain);
}

void RayIndex::Try(const btCollisionObject& o, const Ray& ray, btCollisionWorld::RayResultCallback& cb,
                   const StillField* field) const {
    if (cb.m_closestHitFraction == 0.0f) return;
    btVector3 bounds[2];
    if (!BroadBox(o, bounds[0], bounds[1])) return;
    // The broad phase's own test of a box against the ray.
    btScalar tmin = 1.0f;
    if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0.0f, ray.length)) return;
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(o.getBroadphaseHandle()))) return;
    if (field && field->tops) {
        if (PassesAbove(*field->tops, field->toLocal, ray)) return;
        if (field->upright && ray.straight &&
            field->upright->StraightRay(field->toLocal * ray.from, field->toLocal * ray.toT.getOrigin(), o,
                                        cb))
            return;
    } else if (const HeightTops* tops = FieldOf(o)) {
        if (PassesAbove(*tops, o.getWorldTransform().inverse(), ray)) return;
    }
    if (RayAgainstPlainShape(o, ray.from, ray.toT.getOrigin(), cb)) return;
    btCollisionWorld::rayTestSingle(ray.fromT, ray.toT, const_cast<btCollisionObject*>(&o),
                                    o.getCollisionShape(), o.getWorldTransform(), cb);
}

void RayIndex::RayTest(const WorldImpl& impl, const btVector3& from, const btVector3& to,
                       btCollisionWorld::RayResultCallback& cb) {
    if (dirty_) Build(impl);
    Ray ray;
    ray.fromT.setIdentity();
    ray.fromT.setOrigin(from);
    ray.toT.setIdentity();
    ray.toT.setOrigin(to);
    ray.from = from;
    // As btCollisionWorld::rayTest sets up its broad-phase walk.
    btVector3 dir = to - from;
    dir.normalize();
    for (int k = 0; k < 3; ++k) {
        ray.inverse[k] = dir[k] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[k];
        ray.signs[k] = ray.inverse[k] < 0.0f;
    }
    ray.length = dir.dot(to - from);
    ray.straight = from.x() == to.x() && from.z() == to.z();

    for (auto& b : impl.bodies)
        if (b->body) Try(*b->body, ray, cb);
    for (const Tried& t : always_) Try(*t.object, ray, cb, &t.field);
    if (nx_ == 0) return;

    // The cells under the ray, walked from `from` in its flat direction.
    ++mark_;
    float fx = (from.x() - x0_) / cell_, fz = (from.z() - z0_) / cell_;
    float dx = (to.x() - from.x()) / cell_, dz = (to.z() - from.z()) / cell_;
    // The part of the flat segment inside the grid, as fractions of it.
    float t0 = 0.0f, t1 = 1.0f;
    auto clip = [&](float p, float d, int n) {
        if (d == 0.0f) return p >= 0.0f && p <= static_cast<float>(n);
        float a = (0.0f - p) / d, b = (static_cast<float>(n) - p) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(fx, dx, nx_) || !clip(fz, dz, nz_)) return;
    auto visitCell = [&](int i, int k) {
        if (i < 0 || k < 0 || i >= nx_ || k >= nz_) return;
        size_t n = static_cast<size_t>(k * nx_ + i);
        for (int j = cellStart_[n]; j < cellStart_[n + 1]; ++j) {
            ColEntry* c = cellItems_[static_cast<size_t>(j)];
            if (c->rayMark == mark_) continue;
            c->rayMark = mark_;
            Try(*c->object, ray, cb);
        }
    };
    float px = fx + dx * t0, pz = fz + dz * t0;
    int i = std::clamp(static_cast<int>(std::floor(px)), 0, nx_ - 1);
    int k = std::clamp(static_cast<int>(std::floor(pz)), 0, nz_ - 1);
    int iEnd = std::clamp(static_cast<int>(std::floor(fx + dx * t1)), 0, nx_ - 1);
    int kEnd = std::clamp(static_cast<int>(std::floor(fz + dz * t1)), 0, nz_ - 1);
    int stepI = dx > 0 ? 1 : -1, stepK = dz > 0 ? 1 : -1;
    // Fractions of the segment at which the walk crosses the next cell line each way.
    float nextI = dx != 0.0f ? (static_cast<float>(i + (dx > 0 ? 1 : 0)) - fx) / dx : 2.0f;
    float nextK = dz != 0.0f ? (static_cast<float>(k + (dz > 0 ? 1 : 0)) - fz) / dz : 2.0f;
    float perI = dx != 0.0f ? std::fabs(1.0f / dx) : 2.0f, perK = dz != 0.0f ? std::fabs(1.0f / dz) : 2.0f;
    // Rounding near a cell corner may take the walk through the cell beside the one the ray
    // crosses; the objects are binned with room to spare (kBinSlack), so that cell holds
    // them too. The walk is bounded by the cells between the ends.
    int most = std::abs(iEnd - i) + std::abs(kEnd - k) + 1;
    for (int n = 0; n < most + 1; ++n) {
        visitCell(i, k);
        if (i == iEnd && k == kEnd) break;
        if (nextI < nextK) {
            i += stepI;
            nextI += perI;
        } else {
            k += stepK;
            nextK += perK;
        }
        if (i < 0 || k < 0 || i >= nx_ || k >= nz_) break;
    }
}

}  // namespace tv::physics_detail
