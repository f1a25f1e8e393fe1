#pragma once
// One flight of a level of the real "Game_Mini" scene, headless, watched as a player would
// see it: what the controller spawned, where it landed against the view, whether it was met
// (came into view, or was shot, bombed or flown into on the way), the score and how much of
// it came from rings and coins. The aircraft is flown by the automatic pilot, by nobody, or
// with Space held all the way; frames are fixed or jittered (drawn from the flight's seed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/PlayerData.h"
#include "mini/GameController.h"
#include "mini/MiniAutopilot.h"
#include "mini/PlayerController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/analytics/Analytics.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/view/View.h"

namespace tv::mini_flight {

enum class Driver { Pilot, NoInput, HoldSpace };
enum class FrameKind { Fixed, Jittered };

inline const char* Name(Driver d) {
    return d == Driver::Pilot ? "pilot" : d == Driver::NoInput ? "no input" : "Space held";
}
inline const char* Name(FrameKind k) {
    return k == FrameKind::Fixed ? "fixed frames" : "jittered frames";
}

// The view's half width on the narrowest and the widest screens the game expects (16:9 and
// 21:9), for the camera's orthographic half height.
inline float HalfWidth(float aspect) {
    Camera* cam = Camera::main();
    return (cam ? cam->orthographicSize : 470.0f) * aspect;
}
constexpr float kNarrow = 16.0f / 9, kWide = 21.0f / 9;

// Adds up the rings and coins the aircraft flies into: the score they make, so the rest of
// the score is what the fight brought.
class RingsAndCoins final : public Behaviour {
  public:
    int score = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        if (other.object().CompareTag("Ring")) score += 20;
        if (other.object().CompareTag("Coin")) score += 10;
    }
};

struct Spawned {
    Ref<SceneObject> object;
    std::string tag, name;
    float x = 0;              // where it came
    float ahead = 0;          // how far its left side lay beyond the right edge of the widest view
    double at = 0;            // when, seconds into the run
    double metAt = -1;        // when it came into the narrowest view or was hit ahead of it; -1: never
    float lowestSeen = 1e9f;  // the lowest its colliders reached while in view
    float footAt = 0;         // its place's height when it came into view
};

struct Outcome {
    bool finished = false;
    float reached = 0;  // the aircraft's greatest x
    float finishX = 0;
    double flown = 0;  // seconds from Play to the end of the run (or of the flight)
    int score = 0;
    int ringsAndCoins = 0;
    int landType = 0;
    float health = 0;
    std::vector<Spawned> spawned;
};

class Flight {
  public:
    Flight(int level, int plane, unsigned seed, Driver driver, FrameKind frames)
        : level_(level), plane_(plane), seed_(seed), driver_(driver), frames_(frames), jitter_(seed) {}

    Outcome Fly(double limitSeconds = 0) {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt("LevelMiniMode", level_);
        Prefs::SetInt("UnlockLevelsMiniMode", level_);
        Prefs::SetInt("Sound", 1);
        Prefs::SetFloat("Music", 0.5f);
        PlayerData::currency = 0;
        Analytics::Reset();
        Log::Clear();
        EngineConfig config;
        config.seed = seed_;
        engine_ = std::make_unique<Engine>(config);
        Outcome out;
        EXPECT_TRUE(engine_->LoadScene("Game_Mini"));
        Step(2);
        GameController* gc = GameController::instance.get();
        if (!gc) {
            ADD_FAILURE() << "no controller";
            return out;
        }
        gc->ChangePlane(plane_);
        Step(1);
        out.landType = gc->LandIndex;
        Transform* finish = gc->Levels.at(static_cast<size_t>(level_ - 1))->transform().Find("Finish");
        out.finishX = finish ? finish->position().x : 0;
        SceneObject* aircraft = gc->CurrentPlane.get();
        auto* tally = aircraft->AddComponent<RingsAndCoins>();
        Ref<RingsAndCoins> tallyRef(tally);
        if (driver_ == Driver::Pilot) engine_->System<MiniAutopilot>().SetOn(true);
        gc->StartToPlayGame();
        float speed = gc->planeList.at(static_cast<size_t>(plane_)).speed;
        double limit = limitSeconds > 0 ? limitSeconds : 2.0 * out.finishX / speed + 20;
        const double start = engine_->time();
        double t = 0;
        while (t < limit && gc->gameState == GameController::state::gameRun) {
            if (driver_ == Driver::HoldSpace && gc->GameRun) engine_->input().SetKey(KeyCode::Space, true);
            if (frames_ == FrameKind::Fixed)
                Step(1);
            else
                engine_->Advance(FrameTime());  // real frames, as the window takes them
            t = engine_->time() - start;
            Watch(*gc, t, out);
            if (SceneObject* p = gc->CurrentPlane.get()) {
                out.reached = std::max(out.reached, p->transform().position().x);
                out.health = p->GetComponent<PlayerController>()->Health;
                if (trace_ > 0 && ++traced_ % trace_ == 0) Trace(*p, t);
            }
        }
        out.flown = t;
        out.finished = gc->gameState == GameController::state::gameComplete;
        out.score = gc->Score();
        out.ringsAndCoins = tallyRef ? tallyRef->score : lastTally_;
        return out;
    }

    Engine& engine() { return *engine_; }
    // Prints the aircraft's place, nose, health and the pilot's plan every `frames` frames.
    void TraceEvery(int frames) { trace_ = frames; }

  private:
    // A busy machine's real frames: mostly 40 to 144 a second, now and then a long one.
    double FrameTime() {
        std::uniform_real_distribution<double> usual(1.0 / 144, 1.0 / 40);
        std::uniform_real_distribution<double> pick(0, 1);
        return pick(jitter_) < 0.03 ? 0.1 : usual(jitter_);
    }
    void Step(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            engine_->input().BeginFrame();
            engine_->Step(dt);
        }
    }

    // What the controller spawned since the last frame, and what came into view or was hit.
    void Watch(GameController& gc, double t, Outcome& out) {
        if (SceneObject* p = gc.CurrentPlane.get())
            if (auto* tally = p->GetComponent<RingsAndCoins>()) lastTally_ = tally->score;
        Camera* cam = Camera::main();
        if (!cam) return;
        float camX = cam->transform().position().x;
        for (const char* tag : {"Bird", "Tank", "Soldier", "pickup", "health", "EnemyBuilding"})
            for (SceneObject* o : engine_->FindObjectsWithTag(tag)) {
                if (o->name.find("(Clone)") == std::string::npos) continue;  // placed by the level
                bool known = std::any_of(out.spawned.begin(), out.spawned.end(),
                                         [o](const Spawned& s) { return s.object.get() == o; });
                if (known) continue;
                Spawned s;
                s.object = o;
                s.tag = tag;
                s.name = o->name;
                s.x = o->transform().position().x;
                s.ahead = s.x - Half(*o) - (camX + HalfWidth(kWide));
                s.at = t;
                out.spawned.push_back(s);
            }
        for (Spawned& s : out.spawned) {
            SceneObject* o = s.object.get();
            if (!o) {
                // Gone ahead of the view's left edge: shot, bombed or flown into (the collector
                // and the content window work behind the view).
                if (s.metAt < 0 && s.x > camX - HalfWidth(kNarrow)) s.metAt = t;
                continue;
            }
            s.x = o->transform().position().x;
            if (o->activeInHierarchy() && std::abs(s.x - camX) < HalfWidth(kNarrow) + Half(*o)) {
                if (s.metAt < 0) s.metAt = t, s.footAt = o->transform().position().y;
                s.lowestSeen = std::min(s.lowestSeen, Foot(*o));
            }
        }
    }
    // The lowest point of its colliders.
    static float Foot(SceneObject& o) {
        float low = 1e9f;
        for (Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) {
            float y = c->transform().position().y + c->offset.y * c->transform().lossyScale().y;
            if (auto* box = dynamic_cast<BoxCollider2D*>(c))
                low = std::min(low, y - std::abs(box->size.y) / 2);
            if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) low = std::min(low, y - circle->radius);
        }
        return low;
    }
    static float Half(SceneObject& o) {
        float half = 0;
        for (Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) {
            float scale = std::abs(c->transform().lossyScale().x);
            if (auto* box = dynamic_cast<BoxCollider2D*>(c))
                half = std::max(half, std::abs(box->size.x) / 2 * scale);
            if (auto* circle = dynamic_cast<CircleCollider2D*>(c))
                half = std::max(half, circle->radius * scale);
        }
        return half;
    }

    void Trace(SceneObject& plane, double t) {
        Vector3 p = plane.transform().position();
        float nose = plane.transform().localEulerAngles().z;
        MiniAutopilot* pilot = engine_->FindSystem<MiniAutopilot>();
        std::printf("  t %6.2f x %7.0f y %5.0f nose %5.1f health %3.0f target %5.0f band %5.0f..%5.0f\n", t,
                    p.x, p.y, nose > 180 ? nose - 360 : nose, plane.GetComponent<PlayerController>()->Health,
                    pilot ? pilot->target() : 0, pilot ? pilot->band().lo : 0, pilot ? pilot->band().hi : 0);
    }

    int trace_ = 0, traced_ = 0;
    int level_, plane_;
    unsigned seed_;
    Driver driver_;
    FrameKind frames_;
    std::mt19937 jitter_;
    int lastTally_ = 0;
    std::unique_ptr<Engine> engine_;
};

}  // namespace tv::mini_flight
