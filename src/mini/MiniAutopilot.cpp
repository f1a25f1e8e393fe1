#include "mini/MiniAutopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mini/GameController.h"
#include "mini/PlayerController.h"
#include "platform/Log.h"
#include "platform/Scripting.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"

namespace tv {

namespace {
// Room kept between the aircraft's body and anything it must not touch.
constexpr float kMargin = 34;
constexpr float kBirdMargin = 40;
// The aircraft's half height when level, and its half length.
constexpr float kHalfHeight = 14, kHalfLength = 60;
// Height band the aircraft keeps to (inside the floor and ceiling where it is levelled).
constexpr float kLow = PlayerController::kFloor + 60, kHigh = PlayerController::kCeiling - 50;
constexpr float kCruise = 230;         // above the enemy buildings when nothing is near
constexpr float kLookSeconds = 2.4f;   // how far ahead it looks for birds, in seconds of flight
constexpr float kPlanSeconds = 6.0f;   // and for what would crash it
constexpr float kSteerDistance = 260;  // the nose aims at the target height this far ahead
constexpr float kBombLead = 0.9f;      // seconds of flight a bomb's fall takes, about
constexpr float kBombEvery = 1.0f;
constexpr float kBirdSpeed = 100;  // about the middle of a bird's speeds
constexpr float kDegToRad = 3.14159265f / 180;

using pilot::Interval;
using pilot::Obstacle;

// The tags of MiniAutopilot::Look, in its order.
constexpr std::string_view kLookTags[] = {"cave", "EnemyBuilding", "Bird", "Tank", "Soldier", "Jeep"};

Vector2 BoxHalf(SceneObject& o) {
    Vector3 s = o.transform().lossyScale();
    if (auto* box = o.GetComponent<BoxCollider2D>())
        return {std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2};
    if (auto* c = o.GetComponent<CircleCollider2D>()) {
        float r = c->radius * std::max(std::abs(s.x), std::abs(s.y));
        return {r, r};
    }
    return {50, 50};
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

// What a change of height costs the pilot: a dive counts three times a climb.
float Move(float from, float to) {
    return to > from ? to - from : 3 * (from - to);
}

// The free height bands inside [kLow, kHigh] once `blocked` is taken out (sorted in place).
void FreeBands(std::vector<Interval>& blocked, std::vector<Interval>& free) {
    std::sort(blocked.begin(), blocked.end(), [](auto& a, auto& b) { return a.lo < b.lo; });
    free.clear();
    float from = kLow;
    for (auto& b : blocked) {
        if (b.lo > from) free.push_back({from, std::min(b.lo, kHigh)});
        from = std::max(from, b.hi);
        if (from >= kHigh) break;
    }
    if (from < kHigh) free.push_back({from, kHigh});
    std::erase_if(free, [](auto& f) { return f.hi - f.lo < 8; });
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
    Seen& s = seen_[static_cast<int>(look)];
    if (engine_.frameCount() - s.frame >= kRescanFrames) {
        s.frame = engine_.frameCount();
        // The objects come in creation order, so those seen last time come in the same order
        // and keep the sizes read then (and where they were); only the new ones are measured.
        std::swap(before_, s.objects);
        s.objects.clear();
        size_t k = 0;
        for (SceneObject* o : engine_.FindObjectsWithTag(kLookTags[static_cast<int>(look)])) {
            while (k < before_.size() && !before_[k].object) ++k;
            if (k < before_.size() && before_[k].object.get() == o)
                s.objects.push_back(std::move(before_[k++]));
            else
                s.objects.push_back({Ref<SceneObject>(o), BoxHalf(*o)});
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
            out.push_back({o, w.half, w.at});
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
    }
    PlayerController* pc = pilot_.get();
    bool live = pc && gc->GameRun && !pc->PlayerDead && gc->gameState == GameController::state::gameRun;
    bool press = false;
    if (live) {
        Transform& t = plane->transform();
        Vector3 p = t.position();
        float speed = std::max(pc->Speed, 1.0f);

        auto add = [&](std::vector<Obstacle>& into, Look look, float margin, float closing, float range) {
            for (const Found& f : Tagged(look)) {
                Vector3 at = f.at;
                Vector2 half = f.half;
                // Where it will be when the aircraft gets there (birds fly towards it).
                float meetX = at.x;
                if (closing > 0 && at.x > p.x) meetX = p.x + (at.x - p.x) * speed / (speed + closing);
                float x0 = meetX - half.x - kHalfLength - margin, x1 = meetX + half.x + kHalfLength;
                if (x1 < p.x || x0 > p.x + range) continue;
                into.push_back(
                    {x0, x1, {at.y - half.y - kHalfHeight - margin, at.y + half.y + kHalfHeight + margin}});
            }
            std::sort(into.begin(), into.end(), [](auto& l, auto& r) { return l.x0 < r.x0; });
        };
        deadly_.clear();
        birds_.clear();
        add(deadly_, Look::Cave, kMargin, 0, speed * kPlanSeconds);
        add(deadly_, Look::Building, kMargin, 0, speed * kPlanSeconds);
        add(birds_, Look::Bird, kBirdMargin, kBirdSpeed, speed * kLookSeconds);

        // What crashes it, as columns of blocked heights (overlapping stretches of x merge);
        // the free bands of the first two columns that have any.
        size_t bandCount = 0;
        auto close = [&] {
            if (column_.empty() || bandCount == 2) return;
            FreeBands(column_, bands_[bandCount]);
            if (!bands_[bandCount].empty()) ++bandCount;
            column_.clear();
        };
        column_.clear();
        float columnEnd = -1e30f;
        for (auto& o : deadly_) {
            if (o.x0 > columnEnd) close();
            column_.push_back(o.y);
            columnEnd = std::max(columnEnd, o.x1);
        }
        close();

        // The band to be in at the next column: the cheapest to reach from here and to leave
        // for the one after. Diving costs more than climbing (the nose drops slowly).
        float target = std::clamp(p.y, kCruise, kHigh - 40);  // cruising, when nothing is near
        Interval band{kLow, kHigh};
        if (bandCount > 0) {
            float bestCost = 1e30f;
            for (const Interval& b1 : bands_[0]) {
                float at = Into(p.y, b1);
                float cost = Move(p.y, at);
                if (bandCount > 1) {
                    float leave = 1e30f, towards = at;
                    for (const Interval& b2 : bands_[1]) {
                        float to = Into(at, b2);
                        float from = Into(to, b1);  // the height in b1 nearest b2
                        float c = Move(p.y, from) + Move(from, Into(from, b2));
                        if (c < leave) leave = c, towards = from;
                    }
                    cost = leave;
                    at = towards;
                }
                if (cost < bestCost) bestCost = cost, band = b1, target = at;
            }
        }
        // Birds: dodged inside that band where there is room, else shot.
        blocked_.clear();
        for (auto& o : birds_) blocked_.push_back(o.y);
        FreeBands(blocked_, free_);
        float nearest = 1e30f;
        float dodge = target;
        bool found = false;
        for (const Interval& f : free_) {
            Interval in{std::max(f.lo, band.lo), std::min(f.hi, band.hi)};
            if (in.hi - in.lo < 20) continue;
            float y = Into(target, in);
            if (std::abs(y - target) < nearest) nearest = std::abs(y - target), dodge = y, found = true;
        }
        if (found) target = dodge;

        // Where the climb (or the dive) would end if the nose were turned back to level now:
        // it drops at the gravity turn's rate and lifts at the press's less the gravity's.
        float nose = SignedNose(t);
        float rad = nose * kDegToRad;
        float turn = (nose > 0 ? PlayerController::kGravityTurn
                               : PlayerController::kPressTurn - PlayerController::kGravityTurn) *
                     kDegToRad;
        float settle = speed * (1 - std::cos(rad)) / turn * (nose > 0 ? 1.0f : -1.0f);
        float want = std::atan2(target - (p.y + settle), kSteerDistance) / kDegToRad;
        want = std::clamp(want, -40.0f, 55.0f);
        press = nose < want;

        // Bombs on a ground unit that the fall would reach; the gun whenever it may.
        const Airplane& a = pc->airplane;
        bool bombed = false;
        if (pc->currentBombs > 0 && engine_.time() - lastBomb_ > kBombEvery) {
            for (Look look : {Look::Tank, Look::Soldier, Look::Jeep})
                for (const Found& f : Tagged(look)) {
                    float dx = f.at.x - p.x;
                    if (!bombed && dx > speed * kBombLead * 0.7f && dx < speed * kBombLead * 1.3f)
                        bombed = true;
                }
        }
        if (bombed) {
            lastBomb_ = engine_.time();
            Tap(KeyCode::B);
        } else if (pc->shootTime > a.shootRate) {
            Tap(KeyCode::F);
        }
    }
    if (press != holding_) {
        engine_.input().SetKey(KeyCode::Space, press);
        holding_ = press;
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
