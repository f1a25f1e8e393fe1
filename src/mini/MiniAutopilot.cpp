#include "mini/MiniAutopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mini/DuckController.h"
#include "mini/GameController.h"
#include "mini/PlayerController.h"
#include "platform/Log.h"
#include "platform/Scripting.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

namespace {
// Room kept between the aircraft's body and anything it must not touch.
constexpr float kMargin = 34;
constexpr float kTightMargin = 10;
constexpr float kBirdMargin = 36;
// The aircraft's half height when level; its half length is read off its collider.
constexpr float kHalfHeight = 14;
// Height band the aircraft keeps to (inside the floor and ceiling where it is levelled).
constexpr float kLow = PlayerController::kFloor + 40, kHigh = PlayerController::kCeiling - 40;
constexpr float kCruise = 120;         // when nothing is near
constexpr float kBombRun = -150;       // over ground units, low enough for a short fall
constexpr float kLookSeconds = 2.4f;   // how far ahead it minds birds, in seconds of flight
constexpr float kGoalSeconds = 4.0f;   // and looks for rings, coins and pickups
constexpr float kHuntSeconds = 3.5f;   // and for a bird to line up with
constexpr float kPlanSeconds = 6.0f;   // and for what would crash it
constexpr float kHuntUntil = 420;      // a bird still alive this close is flown round instead
constexpr float kSteerDistance = 260;  // the nose aims at the target height this far ahead
constexpr float kBombEvery = 0.35f;    // seconds between two bombs
constexpr float kDegToRad = 3.14159265f / 180;

using pilot::Interval;
using pilot::Obstacle;

// The tags of MiniAutopilot::Look, in its order.
constexpr std::string_view kLookTags[] = {"cave", "EnemyBuilding", "Bird",   "Tank",  "Soldier",
                                          "Ring", "Coin",          "pickup", "health"};

// A collider's half size, where its middle sits from its object's place, and whether it
// stops what falls on it (a trigger lets bombs through).
void Shape(SceneObject& o, Vector2& half, Vector2& offset, bool& solid) {
    Vector3 s = o.transform().lossyScale();
    half = {50, 50};
    offset = {};
    solid = true;
    if (auto* box = o.GetComponent<BoxCollider2D>()) {
        half = {std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2};
        offset = {box->offset.x * s.x, box->offset.y * s.y};
        solid = !box->isTrigger;
    } else if (auto* c = o.GetComponent<CircleCollider2D>()) {
        float r = c->radius * std::max(std::abs(s.x), std::abs(s.y));
        half = {r, r};
        offset = {c->offset.x * s.x, c->offset.y * s.y};
        solid = !c->isTrigger;
    }
}

float SignedNose(const Transform& t) {
    float z = std::fmod(t.localEulerAngles().z, 360.0f);
    if (z > 180) z -= 360;
    if (z <= -180) z += 360;
    return z;
}

// The height inside `b` nearest `y`, kept off the band's edges (its middle half, or 80 in).
float Into(float y, Interval b) {
    float inset = std::min((b.hi - b.lo) / 4, 80.0f);
    return std::clamp(y, b.lo + inset, b.hi - inset);
}

// Whether the height can change by `dy` over `dx` of flight: the nose lifts fast and drops slowly.
bool Reachable(float dy, float dx) {
    return dy >= 0 ? dy <= 0.8f * dx - 60 : -dy <= 0.4f * dx - 100;
}

// Where a segment from `a` to `b` first enters the box [x0, x1] × [y0, y1], if it does.
bool Crosses(Vector2 a, Vector2 b, float x0, float x1, float y0, float y1) {
    float t0 = 0, t1 = 1;
    float d[2] = {b.x - a.x, b.y - a.y};
    float lo[2] = {x0 - a.x, y0 - a.y}, hi[2] = {x1 - a.x, y1 - a.y};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (lo[i] > 0 || hi[i] < 0) return false;
            continue;
        }
        float ta = lo[i] / d[i], tb = hi[i] / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

void MiniAutopilot::SetOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    Log::Infof("Mini autopilot {}.", on ? "on" : "off");
    if (!on && holding_) {
        engine_.input().SetKey(KeyCode::Space, false);
        holding_ = false;
    }
}

const std::vector<MiniAutopilot::Found>& MiniAutopilot::Tagged(Look look) {
    // The whole scene is searched a few times a second; in between, what is still there.
    Record& s = seen_[static_cast<int>(look)];
    if (engine_.frameCount() - s.frame >= kRescanFrames) {
        s.frame = engine_.frameCount();
        // The objects come in creation order, so those seen last time come in the same order
        // and keep the sizes read then (and where they were); only the new ones are measured.
        std::swap(before_, s.objects);
        s.objects.clear();
        size_t k = 0;
        for (SceneObject* o : engine_.FindObjectsWithTag(kLookTags[static_cast<int>(look)])) {
            while (k < before_.size() && !before_[k].object) ++k;
            if (k < before_.size() && before_[k].object.get() == o) {
                s.objects.push_back(std::move(before_[k++]));
            } else {
                Watched w{Ref<SceneObject>(o)};
                Shape(*o, w.half, w.offset, w.solid);
                s.objects.push_back(std::move(w));
            }
        }
        before_.clear();
    }
    std::vector<Found>& out = s.live;
    out.clear();
    for (Watched& w : s.objects)
        if (SceneObject* o = w.object.get(); o && o->activeInHierarchy()) {
            const Transform& t = o->transform();
            if (w.stamp == 0 || w.stamp != t.worldStamp()) {
                w.at = t.position();
                w.stamp = t.worldStamp();
            }
            Vector2 velocity;
            if (look == Look::Bird) {
                if (auto* duck = o->GetComponent<DuckController>()) velocity = {-duck->speed, 0};
            } else if (auto* rb = o->GetComponent<Rigidbody2D>()) {
                velocity = rb->velocity();
            }
            out.push_back({o, {{w.at.x + w.offset.x, w.at.y + w.offset.y}, w.half, velocity}, w.solid});
        }
    return out;
}

void MiniAutopilot::Tap(KeyCode key) {
    if (tapped_ != KeyCode::None) return;
    engine_.input().SetKey(key, true);
    tapped_ = key;
}

void MiniAutopilot::BeforeUpdate() {
    InputState& in = engine_.input();
    if (in.down[static_cast<size_t>(KeyCode::F8)] && GameController::instance) SetOn(!on_);
    if (tapped_ != KeyCode::None) {
        in.SetKey(tapped_, false);
        tapped_ = KeyCode::None;
        return;  // a key let go this frame; the next press waits a frame
    }
    if (on_) Fly();
}

void MiniAutopilot::Fly() {
    GameController* gc = GameController::instance.get();
    SceneObject* plane = gc ? gc->CurrentPlane.get() : nullptr;
    if (plane != plane_.get()) {
        plane_ = plane;
        pilot_ = plane ? plane->GetComponent<PlayerController>() : nullptr;
        if (PlayerController* pc = pilot_.get()) {
            // How this aircraft's bombs and bullets fly, from their templates.
            if (auto* rb = gc->bomb ? gc->bomb->GetComponent<Rigidbody2D>() : nullptr)
                ballistics_.bombGravity = -Physics2D::gravity().y * rb->gravityScale;
            if (auto* rb = pc->projectile ? pc->projectile->GetComponent<Rigidbody2D>() : nullptr)
                ballistics_.bulletSpeed = PlayerController::kBulletPower / std::max(rb->mass, 1e-3f);
            halfLength_ = 60;
            if (auto* poly = plane->GetComponent<PolygonCollider2D>()) {
                halfLength_ = 0;
                for (Vector2 v : poly->points) halfLength_ = std::max(halfLength_, std::abs(v.x));
            }
        }
    }
    PlayerController* pc = pilot_.get();
    bool live = pc && gc->GameRun && !pc->PlayerDead && gc->gameState == GameController::state::gameRun;
    bool press = false;
    if (live) {
        Transform& t = plane->transform();
        Frame f{t.position(), std::max(pc->Speed, 1.0f), SignedNose(t), {kLow, kHigh}, 1e30f, 1e30f, kCruise,
                kCruise};
        // Room to spare where there is a way with it; else as close as the walls allow.
        if (!PlanBand(f, kMargin)) PlanBand(f, kTightMargin);
        PickGoal(f, *pc);
        AvoidBirds(f);
        press = Steer(f);
        Weapons(f, *pc);
        lastTarget_ = f.target;
        lastBand_ = f.band;
    }
    if (press != holding_) {
        engine_.input().SetKey(KeyCode::Space, press);
        holding_ = press;
    }
}

bool MiniAutopilot::PlanBand(Frame& f, float margin) {
    Vector3 p = f.p;
    planMargin_ = margin;
    deadly_.clear();
    for (Look look : {Look::Cave, Look::Building})
        for (const Found& o : Tagged(look)) {
            float x0 = o.seen.at.x - o.seen.half.x - halfLength_ - margin;
            float x1 = o.seen.at.x + o.seen.half.x + halfLength_;
            if (x1 < p.x || x0 > p.x + f.speed * kPlanSeconds) continue;
            deadly_.push_back({x0,
                               x1,
                               {o.seen.at.y - o.seen.half.y - kHalfHeight - margin,
                                o.seen.at.y + o.seen.half.y + kHalfHeight + margin}});
        }
    std::sort(deadly_.begin(), deadly_.end(), [](auto& l, auto& r) { return l.x0 < r.x0; });

    // What crashes it, as columns of blocked heights (overlapping stretches of x merge),
    // each with its free bands; the first few that leave a way through.
    size_t count = 0;
    auto close = [&](float x0, float x1) {
        if (column_.empty() || count == kColumns) return;
        pilot::FreeBands(column_, kLow, kHigh, bands_[count]);
        if (!bands_[count].empty()) {
            columnAt_[count] = {x0, x1};
            ++count;
        }
        column_.clear();
    };
    column_.clear();
    float columnStart = 0, columnEnd = -1e30f;
    for (auto& o : deadly_) {
        if (o.x0 > columnEnd) {
            close(columnStart, columnEnd);
            columnStart = o.x0;
        }
        column_.push_back(o.y);
        columnEnd = std::max(columnEnd, o.x1);
    }
    close(columnStart, columnEnd);

    f.target = std::clamp(p.y, kLow + 40, kHigh - 40);
    f.plan = f.target;
    columns_ = count;
    if (count == 0) return true;
    bool through = true;
    // From the last column back to the first: the heights at each from which the rest can
    // still be flown (a band of the column, narrowed to what leads into the heights wanted
    // at the next one in the room between them).
    ways_[count - 1] = bands_[count - 1];
    for (size_t k = count - 1; k-- > 0;) {
        float room = columnAt_[k + 1].lo - columnAt_[k].hi;
        float up = std::max(0.0f, 0.8f * room - 60), down = std::max(0.0f, 0.4f * room - 100);
        ways_[k].clear();
        for (const Interval& b : bands_[k])
            for (const Interval& next : ways_[k + 1]) {
                Interval in{std::max(b.lo, next.lo - up), std::min(b.hi, next.hi + down)};
                if (in.hi - in.lo >= 8) ways_[k].push_back(in);
            }
        if (ways_[k].empty()) {
            ways_[k] = bands_[k];  // no way on from here: this column first
            through = false;
        }
    }
    // The way at the first column nearest the aircraft's height, and its middle part there.
    float best = 1e30f;
    for (const Interval& w : ways_[0]) {
        float in = Into(p.y, w);
        if (std::abs(in - p.y) < best) best = std::abs(in - p.y), f.plan = in, f.band = w;
    }
    f.columnX = columnAt_[0].lo;
    f.columnEnd = columnAt_[0].hi;
    f.target = f.plan;
    return through;
}

bool MiniAutopilot::BombPathClear(Vector2 release, const pilot::Seen& target) {
    // The fall sampled every tenth of the way down: a roof or a cave wall on it would take
    // the bomb first.
    const pilot::Ballistics& b = ballistics_;
    float drop = release.y - (target.at.y + target.half.y + b.bombRadius);
    float t1 = std::sqrt(2 * std::max(drop, 0.0f) / b.bombGravity);
    for (int i = 1; i < 10; ++i) {
        float t = t1 * static_cast<float>(i) / 10;
        Vector2 at{release.x + b.bombThrow * t, release.y - b.bombGravity * t * t / 2};
        for (Look look : {Look::Cave, Look::Building})
            for (const Found& o : Tagged(look))
                if (o.solid && std::abs(at.x - o.seen.at.x) < o.seen.half.x + b.bombRadius &&
                    std::abs(at.y - o.seen.at.y) < o.seen.half.y + b.bombRadius)
                    return false;
    }
    return true;
}

bool MiniAutopilot::ClearTo(const Frame& f, float x, float y) const {
    // With the full room to spare even where the plan had to go closer: the climb or dive to
    // a goal does not follow the straight line exactly, and a turned aircraft is taller.
    float extra = kMargin - planMargin_;
    Vector2 a{f.p.x, f.p.y}, b{x, y};
    for (const Obstacle& o : deadly_)
        if (Crosses(a, b, o.x0 - extra, o.x1, o.y.lo - extra, o.y.hi + extra)) return false;
    return true;
}

void MiniAutopilot::PickGoal(Frame& f, const PlayerController& pc) {
    const Vector3 p = f.p;
    // Whether being at height y by x, on a straight run clear of the hazards, keeps to the
    // ways through the columns planned: inside a column's way where it lies in one, and with
    // the next column's way still in reach.
    auto fits = [&](float x, float y) {
        if (y < kLow || y > kHigh) return false;
        if (!Reachable(y - p.y, x - p.x) || !ClearTo(f, x, y)) return false;
        for (size_t k = 0; k < columns_; ++k) {
            const Interval at = columnAt_[k];
            if (x > at.hi) continue;
            float best = 1e30f;
            for (const Interval& w : ways_[k]) {
                if (x >= at.lo) {
                    if (y >= w.lo + 10 && y <= w.hi - 10) return true;
                } else {
                    best = std::min(best, std::abs(std::clamp(y, w.lo + 10, w.hi - 10) - y));
                }
            }
            if (x >= at.lo) return false;
            // Before column k: the nearest of its ways must still be in reach.
            for (const Interval& w : ways_[k]) {
                float to = std::clamp(y, w.lo + 10, w.hi - 10);
                if (std::abs(to - y) <= best + 1e-3f && Reachable(to - y, at.lo - x)) return true;
            }
            return false;
        }
        return true;
    };

    // Of everything worth going for, the nearest it can still reach on the way: a ring, a
    // coin or a pickup it needs (at its place), a bird to line up with while it is far
    // enough to fly round, a ground unit to bomb (over it, low but clear of the hazards).
    float bestX = p.x + f.speed * kHuntSeconds, goal = 0;
    SceneObject* hunted = hunted_.get();
    Ref<SceneObject> huntNow;
    bool found = false;
    auto consider = [&](float x, float y, SceneObject* bird) {
        if (x < p.x + 40 || x >= bestX || !fits(x, y)) return;
        bestX = x, goal = y, found = true;
        huntNow = bird;
    };
    const Airplane& a = pc.airplane;
    bool wantBombs = pc.currentBombs < a.maxBombs, wantHealth = pc.Health < a.maxHealth;
    for (Look look : {Look::Ring, Look::Coin, Look::BombPickup, Look::HealthPickup}) {
        if ((look == Look::BombPickup && !wantBombs) || (look == Look::HealthPickup && !wantHealth)) continue;
        for (const Found& o : Tagged(look))
            if (o.seen.at.x < p.x + f.speed * kGoalSeconds) consider(o.seen.at.x, o.seen.at.y, nullptr);
    }
    for (const Found& o : Tagged(Look::Bird)) {
        // Lined up by the time it is this close; the one it is after counts as a little nearer.
        float x = o.seen.at.x - kHuntUntil - (o.object == hunted ? 150 : 0);
        if (o.seen.at.x - p.x > kHuntUntil) consider(std::max(x, p.x + 41), o.seen.at.y, o.object);
    }
    if (pc.currentBombs > 0)
        for (Look look : {Look::Tank, Look::Soldier})
            for (const Found& o : Tagged(look)) {
                float top = o.seen.at.y + o.seen.half.y;
                float x = o.seen.at.x - 250;  // about where a bomb is let go
                consider(x, std::max(kBombRun, top + 160), nullptr);
                if (f.columnX < 1e29f) consider(x, std::max(kBombRun, f.band.lo + 12), nullptr);
            }
    hunted_ = huntNow;
    if (found)
        f.target = goal;
    else
        f.target = f.columnX > 1e29f ? kCruise : Into(kCruise, f.band);
}

void MiniAutopilot::AvoidBirds(Frame& f) {
    // Birds it did not shoot in time are flown round inside the band, where there is room.
    birds_.clear();
    blocked_.clear();
    const Vector3 p = f.p;
    for (const Found& o : Tagged(Look::Bird)) {
        if (o.object == hunted_.get()) continue;
        float meetX = o.seen.at.x;
        if (o.seen.at.x > p.x) meetX = p.x + (o.seen.at.x - p.x) * f.speed / (f.speed - o.seen.velocity.x);
        float x0 = meetX - o.seen.half.x - halfLength_ - kBirdMargin,
              x1 = meetX + o.seen.half.x + halfLength_;
        if (x1 < p.x || x0 > p.x + f.speed * kLookSeconds) continue;
        blocked_.push_back({o.seen.at.y - o.seen.half.y - kHalfHeight - kBirdMargin,
                            o.seen.at.y + o.seen.half.y + kHalfHeight + kBirdMargin});
    }
    if (blocked_.empty()) return;
    pilot::FreeBands(blocked_, kLow, kHigh, free_);
    float nearest = 1e30f, dodge = f.target;
    bool found = false;
    for (const Interval& fr : free_) {
        Interval in{std::max(fr.lo, f.band.lo), std::min(fr.hi, f.band.hi)};
        if (in.hi - in.lo < 20) continue;
        float y = Into(f.target, in);
        if (std::abs(y - f.target) < nearest) nearest = std::abs(y - f.target), dodge = y, found = true;
    }
    if (found) f.target = dodge;
}

bool MiniAutopilot::Steer(const Frame& f) const {
    // Where the climb (or the dive) would end if the nose were turned back to level now:
    // it drops at the gravity turn's rate and lifts at the press's less the gravity's.
    float rad = f.nose * kDegToRad;
    float turn = (f.nose > 0 ? PlayerController::kGravityTurn
                             : PlayerController::kPressTurn - PlayerController::kGravityTurn) *
                 kDegToRad;
    float settle = f.speed * (1 - std::cos(rad)) / turn * (f.nose > 0 ? 1.0f : -1.0f);
    float want = std::atan2(f.target - (f.p.y + settle), kSteerDistance) / kDegToRad;
    want = std::clamp(want, -40.0f, 55.0f);
    return f.nose < want;
}

void MiniAutopilot::Weapons(const Frame& f, const PlayerController& pc) {
    // A bomb when its fall ends on a ground unit.
    if (pc.currentBombs > 0 && engine_.time() - lastBomb_ > kBombEvery && pc.BombSpawn) {
        Vector3 r = pc.BombSpawn->position();
        for (Look look : {Look::Tank, Look::Soldier})
            for (const Found& o : Tagged(look)) {
                float miss = 0;
                if (o.seen.at.x < f.p.x - 200 || o.seen.at.x > f.p.x + 1200) continue;
                if (!pilot::BombMiss(ballistics_, {r.x, r.y}, o.seen, miss)) continue;
                if (std::abs(miss) < o.seen.half.x * 0.7f && BombPathClear({r.x, r.y}, o.seen)) {
                    lastBomb_ = engine_.time();
                    Tap(KeyCode::B);
                    return;
                }
            }
    }
    // The gun when a bird lies on its line of fire.
    if (pc.shootTime <= pc.airplane.shootRate || !pc.GunsSpawn) return;
    Vector3 m = pc.GunsSpawn->position();
    Vector3 nose = pc.transform().right();
    for (const Found& o : Tagged(Look::Bird)) {
        float miss = 0, seconds = 0;
        if (!pilot::ShotMiss(ballistics_, {m.x, m.y}, {nose.x, nose.y}, o.seen, miss, seconds)) continue;
        if (std::abs(miss) < o.seen.half.y + 2) {
            Tap(KeyCode::F);
            return;
        }
    }
}

void MiniAutopilot::RegisterVerb() {
    // The verb may be shared with another mode's pilot: a scene without the mini controller
    // goes on to whatever was registered before.
    const Scripting::Verb* before = Scripting::FindVerb("autopilot");
    Scripting::Verb earlier = before ? *before : Scripting::Verb{};
    Scripting::AddVerb("autopilot", [earlier](const Json& value, std::string& error) {
        if (!GameController::instance && earlier) return earlier(value, error);
        if (!value.is_boolean()) {
            error = "\"autopilot\" takes true or false";
            return false;
        }
        if (!Engine::HasCurrent()) {
            error = "\"autopilot\": no engine is running";
            return false;
        }
        Engine::Current().System<MiniAutopilot>().SetOn(value.get<bool>());
        return true;
    });
}

}  // namespace tv
