// One step's reports: the pairs that began and stopped touching, sent once each to the
// behaviours of both sides, triggers and collisions apart.

#include <algorithm>

#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RayIndex.h"

namespace tv {

using namespace physics_detail;

namespace {

// A pair starts touching once its shapes are this close; it stays touching while Bullet
// keeps any contact point for it (up to its breaking distance), so resting bodies that
// jitter do not report exits and entries over and over.
constexpr float kTouchSlop = 1e-3f;

// A collider that is not part of a body counts as not dynamic, and so does a kinematic body.
bool IsDynamic(const Entry* e) {
    if (e->kind != EntryKind::Body) return false;
    return !static_cast<const RbEntry*>(e)->kinematic;
}

// The rigid body an entry moves with (a body itself, or a collider's owner).
const RbEntry* OwnerOf(const Entry* e) {
    if (e->kind == EntryKind::Body) return static_cast<const RbEntry*>(e);
    auto* c = static_cast<const ColEntry*>(e);
    // A solid collider has a Bullet object of its own only when no body owns it; owned ones are
    // children inside the body's shape. So null is right here even without looking at the owner.
    return c->trigger ? c->owner : nullptr;
}

bool IsTriggerEntry(const Entry* e) {
    return e->kind == EntryKind::Collider && static_cast<const ColEntry*>(e)->trigger;
}

// By the time of the report the solver has changed a dynamic body's velocity and Pull has applied
// drag, so the speed before the impact comes from preVelocity, saved in Push. A static collider
// gives zero.
Vector3 VelocityOf(const Entry* e) {
    const RbEntry* b = OwnerOf(e);
    if (!b || !b->body) return {};
    return b->kinematic ? FromBt(b->body->getLinearVelocity()) : b->preVelocity;
}

// Which objects hear about a collider: its own, and its rigid body's when that is another.
void Listeners(Collider& c, Rigidbody* rb, SceneObject* out[2], int& n) {
    n = 0;
    out[n++] = &c.object();
    // Without the object comparison, a collider on the same object as its body would be told
    // twice. The body may also have died in an earlier callback.
    if (rb && rb->alive() && &rb->object() != &c.object()) out[n++] = &rb->object();
}

// False once the handle is empty or the collider has been taken out of its world.
bool Registered(const Ref<Collider>& c) {
    return c && c->world() != nullptr;
}

}  // namespace

// Runs last in the step. It gathers the touching pairs into `now`, compares them with `pairs` from
// the step before, stores the new map, and only then calls the behaviours.
void WorldImpl::Report() {
    // Contact pairs of this step, collected once.
    std::map<PairKey, PairRecord> now;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        // Bullet keeps a manifold while just the boxes overlap; without points nothing touches.
        if (n == 0) continue;
        auto* ea = static_cast<const Entry*>(m->getBody0()->getUserPointer());
        auto* eb = static_cast<const Entry*>(m->getBody1()->getUserPointer());
        if (!ea || !eb) continue;
        bool trigger = IsTriggerEntry(ea) || IsTriggerEntry(eb);
        if (trigger) {
            const RbEntry* oa = OwnerOf(ea);
            if (oa && oa == OwnerOf(eb)) continue;  // a body's own trigger
        } else if (!IsDynamic(ea) && !IsDynamic(eb)) {
            continue;
        }
        // Bullet may list the same two objects either way round, so the lower id goes first. Body0
        // with id 7 and body1 with id 3 give the key {3, 7} and swap is true; side a of the record
        // is then body1.
        bool swap = eb->id < ea->id;
        PairKey key{swap ? eb->id : ea->id, swap ? ea->id : eb->id};
        auto before = pairs.find(key);
        float closest = m->getContactPoint(0).getDistance();
        for (int k = 1; k < n; ++k) closest = std::fmin(closest, m->getContactPoint(k).getDistance());
        // Only a new pair has to be this close. At a gap of 0.004 a new pair is passed over, while
        // one that was already touching stays.
        if (before == pairs.end() && closest > kTouchSlop) continue;

        auto [it, fresh] = now.try_emplace(key);
        PairRecord& rec = it->second;
        if (fresh) {
            if (before != pairs.end()) {
                // The old record is carried on, so the exit names the same colliders as the entry
                // did.
                rec = before->second;
            } else {
                const btManifoldPoint& p0 = m->getContactPoint(0);
                Collider* ca = ColliderOf(m->getBody0(), p0.m_partId0, p0.m_index0);
                Collider* cb = ColliderOf(m->getBody1(), p0.m_partId1, p0.m_index1);
                if (!ca || !cb) {
                    // The pair must not stay in the map half filled, or it would count as
                    // touching; the next step tries it again.
                    now.erase(it);
                    continue;
                }
                const RbEntry* oa = OwnerOf(ea);
                const RbEntry* ob = OwnerOf(eb);
                rec.trigger = trigger;
                rec.a = swap ? cb : ca;
                rec.b = swap ? ca : cb;
                rec.ra = Ref<Rigidbody>(swap ? (ob ? ob->rb : nullptr) : (oa ? oa->rb : nullptr));
                rec.rb = Ref<Rigidbody>(swap ? (oa ? oa->rb : nullptr) : (ob ? ob->rb : nullptr));
                rec.va = swap ? VelocityOf(eb) : VelocityOf(ea);
                rec.vb = swap ? VelocityOf(ea) : VelocityOf(eb);
            }
        }
        // Points are gathered only in the step a collision begins. Should the pair have several
        // manifolds, each adds its points to the one record.
        if (before == pairs.end() && !trigger) {
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                Collider* ca = ColliderOf(m->getBody0(), p.m_partId0, p.m_index0);
                Collider* cb = ColliderOf(m->getBody1(), p.m_partId1, p.m_index1);
                Vector3 onA = FromBt(p.getPositionWorldOnA()), onB = FromBt(p.getPositionWorldOnB());
                Vector3 normal = FromBt(p.m_normalWorldOnB);  // from body1 towards body0
                if (swap) {
                    std::swap(ca, cb);
                    // The stored normal points from side b towards side a, so it turns round when
                    // the sides do.
                    normal = -normal;
                }
                rec.contacts.push_back({(onA + onB) * 0.5f, normal, p.getDistance(), ca, cb});
            }
        }
    }

    std::vector<PairRecord> entered, left;
    for (auto& [key, rec] : now)
        if (!pairs.count(key)) entered.push_back(rec);
    for (auto& [key, rec] : pairs)
        if (!now.count(key)) left.push_back(rec);
    // The entered pairs were copied above with their points, so clearing must come after that.
    // Pairs that go on touching carry no points, and exits therefore have none.
    for (auto& [key, rec] : now) rec.contacts.clear();
    pairs = std::move(now);

    // Callbacks may disable, move or load anything: every step below goes through handles.
    auto send = [&](PairRecord& rec, bool enter) {
        // An earlier callback may have taken out either collider; the pair is then dropped for
        // both sides.
        if (!Registered(rec.a) || !Registered(rec.b)) return;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? rec.a.get() : rec.b.get();
            Collider* other = side == 0 ? rec.b.get() : rec.a.get();
            // The handles are read again for each side, because the first side's callbacks may
            // have destroyed a collider.
            if (!self || !other) return;
            SceneObject* targets[2];
            int count = 0;
            Listeners(*self, side == 0 ? rec.ra.get() : rec.rb.get(), targets, count);
            if (rec.trigger) {
                for (int k = 0; k < count; ++k)
                    engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                        if (enter)
                            b.OnTriggerEnter(*other);
                        else
                            b.OnTriggerExit(*other);
                    });
                continue;
            }
            std::vector<ContactPoint> points;
            for (auto& c : rec.contacts) {
                // Each side gets the normal pointing towards itself and its own collider first.
                if (side == 0)
                    points.push_back({c.point, c.normal, c.separation, c.a, c.b});
                else
                    points.push_back({c.point, -c.normal, c.separation, c.b, c.a});
            }
            // The other's velocity as seen from this side. If a falls at (0, -5, 0) onto a resting
            // b, a is told (0, 5, 0) and b (0, -5, 0).
            Vector3 relative = side == 0 ? rec.vb - rec.va : rec.va - rec.vb;
            Collision collision(*other, enter ? relative : Vector3{}, std::move(points));
            for (int k = 0; k < count; ++k)
                engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                    if (enter)
                        b.OnCollisionEnter(collision);
                    else
                        b.OnCollisionExit(collision);
                });
        }
    };
    // Exits go out before entries, so a behaviour moving from one contact to another hears of the
    // end first.
    for (auto& rec : left) send(rec, false);
    for (auto& rec : entered) send(rec, true);
}
}  // namespace tv
