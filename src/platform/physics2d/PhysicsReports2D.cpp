// The 2D world's reports: the pairs touching after a step (Box2D's contacts, and the
// kinematic bodies' triggers against static and kinematic shapes, which Box2D does not
// pair), and the entries and exits they make, sent to both sides.

#include <algorithm>

#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

namespace {

// Which objects hear about a collider: its own, and its rigid body's when that is another.
void Listeners(Collider2D& c, Rigidbody2D* rb, SceneObject* out[2], int& n) {
    n = 0;
    out[n++] = &c.object();
    if (rb && rb->alive() && &rb->object() != &c.object()) out[n++] = &rb->object();
}

bool Registered(const Ref<Collider2D>& c) {
    return c && c->world() != nullptr;
}

// The velocity a side met the other with.
Vector2 VelocityOf(const BodyEntry* b) {
    if (!b || !b->body) return {};
    return b->type == RigidbodyType2D::Dynamic ? b->preVelocity : FromB2(b->body->GetLinearVelocity());
}

}  // namespace

// ---- reports ----

void World2DImpl::Note(ColEntry& ea, ColEntry& eb, bool trigger, b2Contact* contact) {
    bool swap = eb.id < ea.id;
    ColEntry& lo = swap ? eb : ea;
    ColEntry& hi = swap ? ea : eb;
    PairKey key{lo.id, hi.id};
    auto it = pairs.find(key);
    if (it != pairs.end() && it->second.seen != stamp) {
        PairRecord& was = it->second;
        if (was.trigger == trigger) {  // still touching: nothing new to say
            was.seen = stamp;
            was.fresh = false;
            return;
        }
        // Switched between trigger and solid: the old pair leaves and a new one enters.
        switched.emplace_back(key, std::move(was));
        was = PairRecord{};
    } else if (it == pairs.end()) {
        it = pairs.try_emplace(key).first;
    }
    PairRecord& rec = it->second;
    if (rec.seen != stamp) {
        rec.seen = stamp;
        rec.fresh = true;
        rec.trigger = trigger;
        rec.a = lo.collider;
        rec.b = hi.collider;
        rec.ra = Ref<Rigidbody2D>(lo.owner ? lo.owner->rb : nullptr);
        rec.rb = Ref<Rigidbody2D>(hi.owner ? hi.owner->rb : nullptr);
        rec.va = VelocityOf(lo.owner);
        rec.vb = VelocityOf(hi.owner);
    }
    if (!rec.fresh || trigger || !contact) return;
    // Where a new collision touches, seen from side a (Box2D's normal runs from A to B).
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    Vector2 normal{wm.normal.x, wm.normal.y};
    if (!swap) normal = -normal;
    for (int i = 0; i < n; ++i)
        rec.contacts.push_back({FromB2(wm.points[i]), normal, wm.separations[i] * kUnitsPerMetre});
}

void World2DImpl::CollectKinematicTriggers() {
    // Box2D pairs only shapes of which one is dynamic; a kinematic body's triggers are
    // matched here against static and kinematic shapes: those whose boxes come within a
    // millimetre of its own (the exact test's tolerance is a thousand times finer).
    constexpr float kNear = 1e-3f;  // metres
    kinematicShapes.clear();
    for (auto& up : bodies)
        if (up->type == RigidbodyType2D::Kinematic)
            for (b2Fixture* f = up->body->GetFixtureList(); f; f = f->GetNext()) {
                b2AABB near = f->GetAABB(0);
                near.lowerBound -= b2Vec2(kNear, kNear);
                near.upperBound += b2Vec2(kNear, kNear);
                kinematicShapes.push_back({f, up->body, near, f->IsSensor()});
            }
    if (kinematicShapes.empty()) return;
    for (b2Body* other = world.GetBodyList(); other; other = other->GetNext()) {
        if (other->GetType() == b2_dynamicBody) continue;
        for (b2Fixture* g = other->GetFixtureList(); g; g = g->GetNext()) {
            const b2AABB& box = g->GetAABB(0);
            bool sensor = g->IsSensor();
            for (const KinematicShape& k : kinematicShapes) {
                if (k.body == other || (!k.sensor && !sensor) || !b2TestOverlap(k.near, box)) continue;
                ColEntry* ea = EntryOf(k.fixture);
                ColEntry* eb = EntryOf(g);
                if (!ea || !eb || ea == eb) continue;
                if (b2TestOverlap(k.fixture->GetShape(), 0, g->GetShape(), 0, k.body->GetTransform(),
                                  other->GetTransform()))
                    Note(*ea, *eb, true, nullptr);
            }
        }
    }
}

void World2DImpl::Report() {
    // Touching pairs of this step, collected once: a pair already known is only marked.
    ++stamp;
    switched.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        ColEntry* ea = EntryOf(fa);
        ColEntry* eb = EntryOf(fb);
        if (!ea || !eb || ea == eb) continue;
        Note(*ea, *eb, fa->IsSensor() || fb->IsSensor(), c);
    }
    CollectKinematicTriggers();

    // Pairs not marked have parted; those that began in this step enter (both in key order).
    std::vector<PairRecord> entered, left;
    bool mixed = !switched.empty();
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairRecord& rec = it->second;
        if (rec.seen != stamp) {
            if (mixed)
                switched.emplace_back(it->first, std::move(rec));
            else
                left.push_back(std::move(rec));
            it = pairs.erase(it);
            continue;
        }
        if (rec.fresh) {
            entered.push_back(rec);
            rec.contacts.clear();
        }
        ++it;
    }
    if (mixed) {
        std::sort(switched.begin(), switched.end(), [](auto& x, auto& y) { return x.first < y.first; });
        for (auto& [key, rec] : switched) left.push_back(std::move(rec));
        switched.clear();
    }

    // Callbacks may disable, move or load anything: every step below goes through handles.
    auto send = [&](PairRecord& rec, bool enter) {
        if (!Registered(rec.a) || !Registered(rec.b)) return;
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = side == 0 ? rec.a.get() : rec.b.get();
            Collider2D* other = side == 0 ? rec.b.get() : rec.a.get();
            if (!self || !other) return;
            SceneObject* targets[2];
            int count = 0;
            Listeners(*self, side == 0 ? rec.ra.get() : rec.rb.get(), targets, count);
            if (rec.trigger) {
                for (int k = 0; k < count; ++k)
                    engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                        if (enter)
                            b.OnTriggerEnter2D(*other);
                        else
                            b.OnTriggerExit2D(*other);
                    });
                continue;
            }
            std::vector<ContactPoint2D> points;
            for (auto& c : rec.contacts) {
                if (side == 0)
                    points.push_back({c.point, c.normal, c.separation, rec.a, rec.b});
                else
                    points.push_back({c.point, -c.normal, c.separation, rec.b, rec.a});
            }
            Vector2 relative = side == 0 ? rec.vb - rec.va : rec.va - rec.vb;
            Collision2D collision(*self, *other, enter ? relative : Vector2{}, std::move(points));
            for (int k = 0; k < count; ++k)
                engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                    if (enter)
                        b.OnCollisionEnter2D(collision);
                    else
                        b.OnCollisionExit2D(collision);
                });
        }
    };
    for (auto& rec : left) send(rec, false);
    for (auto& rec : entered) send(rec, true);
}

}  // namespace tv
