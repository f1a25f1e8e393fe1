/*
 * Gives each test a fresh engine and shared state reset to known values, then helpers that fill
 * the scene and move it on. SetUp leaves the scene empty. Build adds the objects and hands back
 * the controller, with its fields still open to change before the first Frames or Wait call. The
 * helpers lean on raw pointers that Build fills in as it goes, so its steps must keep their order
 * and most helpers can't be called before it. A test may also skip Build, load a real scene and
 * set controller_ itself, as MiniAutopilotTest does.
 */
#pragma once
// A small mini-mode scene built in code: the controller with its panels and labels, a
// camera, the sound hub, an event bus, two plane types and the templates the behaviours
// copy (kept under an inactive holder, so copies come out live). Frames are 1/50 s, one
// physics step each, so timings in the tests read plainly.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/EventManager.h"
#include "foundation/PlayerData.h"
#include "mini/AudioController.h"
#include "mini/AutoDespawn.h"
#include "mini/BombController.h"
#include "mini/CameraFollow2D.h"
#include "mini/Collector.h"
#include "mini/DuckController.h"
#include "mini/EventDespawn.h"
#include "mini/GameController.h"
#include "mini/GroundUnitController.h"
#include "mini/PickupController.h"
#include "mini/PlayerController.h"
#include "mini/ProjectileController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

class MiniFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    // The preferences, currency, analytics events and log are reached through static members and
    // outlive a test's engine, so each is reset here; otherwise one test's score or events would
    // show up in the next.
    void SetUp() override {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt("LevelMiniMode", 1);
        Prefs::SetInt("UnlockLevelsMiniMode", 1);
        Prefs::SetInt("Sound", 1);
        Prefs::SetFloat("Music", 0.5f);
        PlayerData::currency = 0;
        Analytics::Reset();
        Log::Clear();
        engine_ = std::make_unique<Engine>();
    }
    // The raw pointers in the fixture refer to objects in this engine's scene, so none may be used
    // once it is gone.
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }

    // A null parent makes a root object. The active flag is set before the caller adds components,
    // so those of an inactive object are added while it is already off.
    SceneObject* Obj(const std::string& name, Transform* parent = nullptr, bool active = true) {
        SceneObject* o = engine_->CreateObject(name, parent);
        o->SetActive(active);
        return o;
    }
    // Label and Bar dereference ui_, so Build must have created it first.
    Text* Label(const std::string& name) { return Obj(name, &ui_->transform())->AddComponent<Text>(); }
    Image* Bar(const std::string& name) { return Obj(name, &ui_->transform())->AddComponent<Image>(); }
    // A template under the inactive holder.
    SceneObject* Template(const std::string& name, const std::string& tag = "Untagged") {
        // The object's own flag stays on and just the holder is off. templates_ must exist by now.
        SceneObject* o = Obj(name, &templates_->transform());
        o->tag = tag;
        return o;
    }
    static std::shared_ptr<AudioClip> Beep(const std::string& name) {
        return std::make_shared<AudioClip>(name, 8000, std::vector<float>(80, 0.1f));
    }

    // An aircraft template: kinematic trigger polygon, own sound, bomb and gun points.
    SceneObject* PlaneTemplate(const std::string& name, Airplane data) {
        // Reads bullet_ and fx_, so both templates must be built before a plane is.
        SceneObject* p = Template(name, "Player");
        p->AddComponent<Rigidbody2D>();
        // The outline runs from x = -60 to the nose at 70, and from y = -15 to 15. The two spawn
        // points below are placed to lie outside it.
        p->AddComponent<PolygonCollider2D>()->points = {{-60, -15}, {60, -15}, {70, 0}, {60, 15}, {-60, 15}};
        p->AddComponent<AudioSource>()->loop = true;
        SceneObject* bombAt = Obj("BombSpawn", &p->transform());
        // 15 below the belly: a bomb of radius 10 centred here has its top at -20, clear of the
        // outline's -15.
        bombAt->transform().setLocalPosition({0, -30, 0});
        SceneObject* gunAt = Obj("GunsSpawn", &p->transform());
        // 10 ahead of the nose: a bullet of radius 5 centred here starts at x = 75, clear of the
        // nose at 70.
        gunAt->transform().setLocalPosition({80, 0, 0});
        auto* pc = p->AddComponent<PlayerController>();
        // `data` is a copy, and Build passes it with a null GO. Setting GO before the assignment
        // below makes the component's own record name this template.
        data.GO = p;
        pc->airplane = data;
        pc->projectile = bullet_;
        pc->BombSpawn = &bombAt->transform();
        pc->GunsSpawn = &gunAt->transform();
        pc->explotionVFX = pc->feathersVFX = pc->coinVFX = fx_;
        return p;
    }

    // Builds the scene; `level` is stored first. Nothing has run yet.
    GameController& Build(int level = 1) {
        // The unlocked level stays at the 1 from SetUp, whatever `level` is; a test that needs
        // more unlocked must store it itself.
        Prefs::SetInt("LevelMiniMode", level);
        Obj("EventManager")->AddComponent<EventManager>();
        SceneObject* cam = Obj("Camera");
        cam->transform().setPosition({0, 0, -40});
        camera_ = cam->AddComponent<CameraFollow2D>();
        SceneObject* sound = Obj("Audio");
        sound->AddComponent<AudioSource>()->playOnAwake = false;
        SceneObject* musicObj = Obj("Music", &sound->transform());
        audio_ = sound->AddComponent<AudioController>();
        audio_->music = musicObj->AddComponent<AudioSource>();
        // Two toggles, as the start panel and the pause card have.
        audio_->soundOn = {Obj("SoundOn", &sound->transform()), Obj("PauseSoundOn", &sound->transform())};
        audio_->soundOff = {Obj("SoundOff", &sound->transform()), Obj("PauseSoundOff", &sound->transform())};
        audio_->button = Beep("button");
        audio_->explode = Beep("explode");
        audio_->pickup = Beep("pickup");

        // Must precede the first Template call. The order below matters too: the bullet and the
        // bomb store fx_, and the planes store both fx_ and bullet_.
        templates_ = Obj("Templates", nullptr, false);
        fx_ = Template("FX");
        fx_->AddComponent<AutoDespawn>()->delay = 1;
        bullet_ = Template("Bullet");
        // Without this a shot would drop under gravity on its way; the bomb's body below keeps its
        // default scale.
        bullet_->AddComponent<Rigidbody2D>()->gravityScale = 0;
        bullet_->AddComponent<CircleCollider2D>()->radius = 5;
        auto* shot = bullet_->AddComponent<ProjectileController>();
        shot->hitVFX = shot->explotionVFX = fx_;
        bombT_ = Template("Bomb");
        bombT_->AddComponent<Rigidbody2D>();
        bombT_->AddComponent<CircleCollider2D>()->radius = 10;
        bombT_->AddComponent<BombController>()->explotionVFX = fx_;
        SceneObject* bird = Template("Bird", "Bird");
        bird->AddComponent<CircleCollider2D>()->radius = 20;
        bird->AddComponent<DuckController>()->SpeedRange = {50, 100};
        bird->AddComponent<EventDespawn>();
        SceneObject* pickup = Template("Pickup", "pickup");
        pickup->AddComponent<CircleCollider2D>()->isTrigger = true;
        pickup->AddComponent<PickupController>()->PickupValue = 2;

        ui_ = Obj("UI");
        SceneObject* controllerObj = Obj("GameController");
        GameController& gc = *controllerObj->AddComponent<GameController>();
        gc.GameTab = Obj("GameTab", &ui_->transform(), false);
        gc.GameUI = Obj("GameUI", &ui_->transform(), false);
        gc.GamePause = Obj("GamePause", &ui_->transform(), false);
        gc.GameOver = Obj("GameOver", &ui_->transform(), false);
        gc.GameComplete = Obj("GameComplete", &ui_->transform(), false);
        gc.adloadingpanel = Obj("AdLoading", &ui_->transform(), false);
        gc.GameLoading = Obj("GameLoading", &ui_->transform(), false);
        gc.handTutorial = Obj("Hand", &ui_->transform(), false);
        gc.PlayBtn = Obj("Play", &ui_->transform())->AddComponent<Button>();
        gc.fillBar = Bar("LoadingBar");
        // Level n sits at index n - 1. These are bare, inactive objects with no "Finish" child, so
        // a test that needs one must add it.
        for (int i = 1; i <= GameController::kLevels; ++i)
            gc.Levels.push_back(Obj("Level" + std::to_string(i), nullptr, false));
        gc.DistanceText = Label("Score");
        gc.BombsText = Label("Bombs");
        gc.HealthText = Label("Health");
        gc.levelBonus = Label("Bonus");
        gc.levelNo = Label("LevelNo");
        gc.healthImage = Bar("HealthBar");
        gc.health = Bar("StatHealth");
        gc.speed = Bar("StatSpeed");
        gc.fireRate = Bar("StatFireRate");
        gc.highlighter = {Obj("Mark0", &ui_->transform()), Obj("Mark1", &ui_->transform())};
        gc.bomb = bombT_;
        gc.fX_Feather = fx_;
        // With one entry in each list, whichever index is picked gives this bird or this pickup.
        gc.AirEnemies = {bird};
        gc.Pickups = {pickup};
        // The two rows differ in every value, so any one of them tells which plane is in use. GO
        // is null until the loop below has made the templates.
        gc.planeList = {{nullptr, 3, 10, 0.3f, 400}, {nullptr, 5, 30, 0.1f, 600}};
        for (size_t i = 0; i < gc.planeList.size(); ++i) {
            SceneObject* t = PlaneTemplate("Plane" + std::to_string(i), gc.planeList[i]);
            // PlaneTemplate filled in GO on its own copy alone; the list's entry has to be set
            // here.
            gc.planeList[i].GO = t;
        }
        controller_ = &gc;
        return gc;
    }

    // Input opens its frame before the step that reads it, the same order as Flight::Step in
    // MiniFlight.h.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->input().BeginFrame();
            engine_->Step(kFrame);
        }
    }
    // Rounds to the nearest frame: 0.035 s is 1.75 frames, plus 0.5 is 2.25, cut to 2. Without the
    // 0.5, a quotient just under a whole number would lose a frame.
    void Wait(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Real seconds under the current time scale.
    void HoldSpace(bool on) { engine_->input().SetKey(KeyCode::Space, on); }

    GameController& gc() { return *controller_; }
    // Looks the aircraft up on each call, so it follows a change of plane, while a reference kept
    // from earlier may not. There must be a current plane: Build doesn't set one.
    PlayerController& plane() { return *gc().CurrentPlane->GetComponent<PlayerController>(); }
    // Something tagged `tag` with a static trigger circle at `at` (what the aircraft flies into).
    SceneObject* Place(const std::string& name, const std::string& tag, Vector2 at, float radius = 30,
                       bool trigger = true) {
        // No rigid body is added, so nothing here makes it move. Pass `trigger` as false for a
        // solid circle.
        SceneObject* o = Obj(name);
        o->tag = tag;
        o->transform().setPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        return o;
    }
    // Counts from the reset in SetUp, so events sent while the scene starts up are included.
    int EventCount(const std::string& name) const {
        int n = 0;
        for (auto& e : Analytics::Events())
            if (e.name == name) ++n;
        return n;
    }

    // Owns the scene; the pointers below don't own what they point to, and stay null until Build
    // or the test sets them.
    std::unique_ptr<Engine> engine_;
    GameController* controller_ = nullptr;
    CameraFollow2D* camera_ = nullptr;
    AudioController* audio_ = nullptr;
    SceneObject *templates_ = nullptr, *ui_ = nullptr, *fx_ = nullptr, *bullet_ = nullptr, *bombT_ = nullptr;
};

}  // namespace tv
