// The 2D world's questions: rays and overlaps against the shapes as of the last step,
// with the colliders added since then built first.

#include <algorithm>

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

namespace {

// Rays of unlimited length are cut here; far beyond any level.
constexpr float kLongestRay = 1.0e6f;
// A layer outside 0..31 counts as layer 0, which also keeps the shift below the width of the mask.
// The mask is made unsigned so that one with its top bit set, such as ~0, shifts in zeros. With
// the default mask ~(1 << 2), layer 2 gives 0 and layer 0 gives 1.
bool InMask(int layerMask, const Collider2D& c) {
    int layer = c.object().layer;
    if (layer < 0 || layer > 31) layer = 0;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

// Fixtures whose boxes overlap a query box.
struct BoxQuery : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        // True keeps the query going; false would end it at the first fixture.
        return true;
    }
};

struct RayQuery : b2RayCastCallback {
    int layerMask = Physics2D::DefaultRaycastLayers;
    bool triggers = true;
    bool all = false;
    struct Hit {
        ColEntry* entry;
        b2Vec2 point, normal;
        float fraction;
    };
    std::vector<Hit> hits;

    // The value returned steers Box2D's walk: -1 ignores the fixture, a fraction cuts the ray
    // there, and 1 goes on with the ray uncut. Fixtures arrive in the order of the tree, not by
    // distance.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        ColEntry* e = EntryOf(f);
        if (!e || (f->IsSensor() && !triggers) || !InMask(layerMask, *e->collider))
            return -1;  // look past it
        if (!all) {
            // Cutting the ray at each hit means a later report can't lie beyond it, so the newest
            // hit simply replaces the last and one is left at the end.
            hits.assign(1, {e, point, normal, fraction});
            return fraction;
        }
        // A collider of several pieces is hit once, where the ray first meets it.
        auto same = std::find_if(hits.begin(), hits.end(), [e](const Hit& h) { return h.entry == e; });
        if (same == hits.end())
            hits.push_back({e, point, normal, fraction});
        else if (fraction < same->fraction)
            *same = {e, point, normal, fraction};
        return 1;
    }
};

}  // namespace

// ---- queries ----

std::vector<RaycastHit2D> PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                                  int layerMask, bool all) {
    std::vector<RaycastHit2D> out;
    Vector2 d = direction.normalized();
    // A ray without direction or length ends here, since Box2D asserts that a ray's two ends
    // differ. An infinite distance passes and is cut below.
    if (d == Vector2{} || !IsFinite(origin) || std::isnan(distance) || distance <= 0) return out;
    if (impl_->dirty) impl_->SyncStructure();
    // Fractions are of this cut length, so distances must be worked out from it and not from the
    // argument: with no limit given, a fraction of 0.00025 is 250 units.
    float length = std::fmin(distance, kLongestRay);
    RayQuery q;
    q.layerMask = layerMask;
    q.triggers = queriesHitTriggers;
    q.all = all;
    impl_->world.RayCast(&q, ToB2(origin), ToB2(origin + d * length));
    // Needed when all hits are asked for, as they were gathered in tree order.
    std::stable_sort(q.hits.begin(), q.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : q.hits) {
        RaycastHit2D hit;
        hit.point = FromB2(h.point);
        // A direction of unit length, so it isn't scaled from metres as the point is.
        hit.normal = Vector2{h.normal.x, h.normal.y};
        hit.fraction = h.fraction;
        hit.distance = h.fraction * length;
        Collider2D& c = *h.entry->collider;
        hit.collider = &c;
        Rigidbody2D* rb = h.entry->owner ? h.entry->owner->rb : nullptr;
        hit.rigidbody = rb;
        hit.transform = rb ? &rb->transform() : &c.transform();
        out.push_back(std::move(hit));
    }
    return out;
}

namespace {
// Colliders whose pieces overlap a probe shape at `xf`, once each.
std::vector<Collider2D*> Overlapping(World2DImpl& impl, const b2Shape& probe, const b2Transform& xf,
                                     int layerMask, bool triggers) {
    // The box only picks candidates; the tree's boxes are larger than the shapes, so each
    // candidate still needs the exact test below.
    b2AABB box;
    probe.ComputeAABB(&box, xf, 0);
    BoxQuery q;
    impl.world.QueryAABB(&q, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : q.found) {
        ColEntry* e = EntryOf(f);
        if (!e || (f->IsSensor() && !triggers) || !InMask(layerMask, *e->collider)) continue;
        // Skips further pieces of a collider already listed, before the costlier exact test.
        if (std::find(out.begin(), out.end(), e->collider) != out.end()) continue;
        if (b2TestOverlap(&probe, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
            out.push_back(e->collider);
    }
    return out;
}
}  // namespace

std::vector<Collider2D*> PhysicsWorld2D::OverlapPoint(Vector2 point, int layerMask) {
    if (!IsFinite(point)) return {};
    if (impl_->dirty) impl_->SyncStructure();
    b2AABB box;
    // A box of no size still finds each fixture whose tree box holds the point; TestPoint then
    // decides.
    box.lowerBound = box.upperBound = ToB2(point);
    BoxQuery q;
    impl_->world.QueryAABB(&q, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : q.found) {
        ColEntry* e = EntryOf(f);
        if (!e || (f->IsSensor() && !queriesHitTriggers) || !InMask(layerMask, *e->collider)) continue;
        if (std::find(out.begin(), out.end(), e->collider) != out.end()) continue;
        if (f->TestPoint(ToB2(point))) out.push_back(e->collider);
    }
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    if (!IsFinite(center) || !IsFinite(radius) || radius < 0) return {};
    if (impl_->dirty) impl_->SyncStructure();
    b2CircleShape probe;
    // A radius of zero is allowed and becomes a tiny disc, while a negative one has already
    // returned nothing.
    probe.m_radius = std::fmax(radius * kMetresPerUnit, kMinCornerGap);
    b2Transform xf(ToB2(center), b2Rot(0));
    return Overlapping(*impl_, probe, xf, layerMask, queriesHitTriggers);
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapBox(Vector2 center, Vector2 size, float angle,
                                                    int layerMask) {
    if (!IsFinite(center) || !IsFinite(size) || !IsFinite(angle)) return {};
    if (impl_->dirty) impl_->SyncStructure();
    b2PolygonShape probe;
    // SetAsBox takes half sizes in metres, so 200 by 100 units gives 1 and 0.5. A negative size
    // counts as its absolute value, and the lower limit keeps a flat box from becoming a polygon
    // without area.
    float hx = std::fmax(std::fabs(size.x) * 0.5f * kMetresPerUnit, kMinCornerGap);
    float hy = std::fmax(std::fabs(size.y) * 0.5f * kMetresPerUnit, kMinCornerGap);
    probe.SetAsBox(hx, hy);
    b2Transform xf(ToB2(center), b2Rot(angle * Mathf::Deg2Rad));
    return Overlapping(*impl_, probe, xf, layerMask, queriesHitTriggers);
}

}  // namespace tv
