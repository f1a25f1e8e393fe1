// The mini mode's world: bombs and bullets on their targets, ground units and birds, the
// collector and the spawn schedule it drives, and the removal behaviours.

#include "MiniFixture.h"

namespace tv {
namespace {

// Drops and shoots template copies at targets placed by hand in a level 2 scene. A Ref goes empty
// when its object is destroyed, and that, with the score and the number of effects, is what the
// cases compare.
class WorldTest : public MiniFixture {
  protected:
    void SetUp() override {
        MiniFixture::SetUp();
        Build(2);
        fx_->GetComponent<AutoDespawn>()->delay = 30;  // every effect stays countable
        Frames(1);
    }
    // A target on the ground line, solid, with its tag; a ground unit when asked.
    SceneObject* Target(const std::string& tag, Vector2 at, bool unit = false) {
        SceneObject* o = Place(tag, tag, at, 20, false);
        if (unit) {
            o->SetActive(false);  // set up before it is enabled, as a template copy would be
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->gravityScale = 0;
            auto* g = o->AddComponent<GroundUnitController>();
            // Equal ends fix the speed, which is otherwise drawn from the range when the unit is
            // enabled.
            g->SpeedRange = {100, 100};
            g->HitForce = 300;
            g->Delay = 0.5f;
            g->explotionVFX = fx_;
            o->SetActive(true);
        }
        return o;
    }
    SceneObject* DropBombAt(Vector2 at) {
        return engine().Instantiate(*bombT_, {at.x, at.y, 0}, Quaternion::identity());
    }
    SceneObject* ShootAt(Vector2 from, Vector3 dir) {
        SceneObject* b = engine().Instantiate(*bullet_, {from.x, from.y, 0}, Quaternion::identity());
        b->GetComponent<ProjectileController>()->SetupBullet(1200, dir);
        return b;
    }
    static bool Gone(const Ref<SceneObject>& o) { return !o; }
    size_t Effects() { return engine().FindObjectsOfType<AutoDespawn>().size(); }
};

TEST_F(WorldTest, BombsScoreTanksSoldiersAndBirdsAndOnlyExplodeOnPlainGround) {
    struct Case {
        const char* tag;
        bool unit;
        int score;
        bool removedAtOnce;
    };
    const Case cases[] = {
        {"Tank", true, 20, true},
        {"Soldier", true, 10, false},
        {"Bird", false, 10, true},
        {"ground", false, 0, false},
    };
    // Cases lie 1000 units apart, so what one leaves behind stays clear of the next bomb.
    float x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        x += 1000;
        int before = gc().Score();
        size_t effects = Effects();
        Ref<SceneObject> target = Target(k.tag, {x, -230}, k.unit);
        // 128 units at 250 units/s take 0.51 s, so the bomb comes down on the target within the
        // 0.6 s wait.
        Ref<SceneObject> bomb = DropBombAt({x - 128, -100});  // thrown forward 250 units/s as it falls
        Wait(0.6);
        EXPECT_TRUE(Gone(bomb)) << "a bomb ends at its first collision";
        EXPECT_EQ(gc().Score() - before, k.score);
        // Read while the soldier's 0.5 s Delay is still running, so just the bomb's effect is
        // counted.
        EXPECT_EQ(Effects() - effects, 1u) << "the bomb's explosion";
        if (k.removedAtOnce) {
            EXPECT_TRUE(Gone(target));
        }
        if (std::string(k.tag) == "ground") {
            EXPECT_FALSE(Gone(target));
        }
        if (std::string(k.tag) == "Soldier") {
            ASSERT_FALSE(Gone(target)) << "thrown up first";
            float y = target->transform().position().y;
            // Five frames are 0.1 s; together with the 0.6 s wait further down they outlast the
            // 0.5 s Delay.
            Frames(5);
            EXPECT_GT(target->transform().position().y, y + 5);
            Wait(0.6);
            EXPECT_TRUE(Gone(target)) << "then it explodes and goes";
            EXPECT_EQ(gc().Score() - before, 10) << "counted at the hit, not at the explosion";
        }
    }
}

TEST_F(WorldTest, BulletsScoreTheirTargetsStopAtTheGroundAndExpireAfterOneAndAHalfSeconds) {
    struct Case {
        const char* tag;
        int score;
        bool targetRemoved;
    };
    // The targets here carry no GroundUnitController, unlike the ground units in the bomb test.
    // The cave stops the bullet, gives no points and stays.
    const Case cases[] = {{"Bird", 10, true}, {"Tank", 20, true}, {"Soldier", 10, true}, {"cave", 0, false}};
    float y = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        y += 500;
        int before = gc().Score();
        Ref<SceneObject> target = Target(k.tag, {300, y});
        Ref<SceneObject> shot = ShootAt({0, y}, {1, 0, 0});
        // 300 units at 1200 units/s take 0.25 s, and the cases fly 500 units apart in height.
        Wait(0.4);
        EXPECT_TRUE(Gone(shot));
        EXPECT_EQ(gc().Score() - before, k.score);
        EXPECT_EQ(Gone(target), k.targetRemoved);
    }
    // Far below the rows and aimed down, so that its own age is what ends it.
    Ref<SceneObject> stray = ShootAt({0, -5000}, {0, -1, 0});
    Wait(1.4);
    EXPECT_FALSE(Gone(stray));
    Wait(0.2);
    EXPECT_TRUE(Gone(stray)) << "its life is 1.5 s";
}

TEST_F(WorldTest, AGroundUnitStartsAtRestAcceleratesLeftAndRestsAgainWhenReEnabled) {
    SceneObject* tank = Target("Tank", {0, 1000}, true);
    auto* rb = tank->GetComponent<Rigidbody2D>();
    Frames(2);
    // Read after two frames and again half a second later: a single push would leave the same
    // speed, while a steady one makes it more negative.
    float v1 = rb->velocity().x;
    Wait(0.5);
    float v2 = rb->velocity().x;
    EXPECT_LT(v1, 0);
    EXPECT_LT(v2, v1) << "a continuous push left";
    // No frame runs between the disable and the checks, so the zero velocity and the new speed
    // must come from enabling itself. The range moves from 100 to 300 to show that the speed is
    // drawn again.
    tank->SetActive(false);
    tank->GetComponent<GroundUnitController>()->SpeedRange = {300, 300};
    tank->SetActive(true);
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(tank->GetComponent<GroundUnitController>()->speed, 300) << "a new speed";
}

TEST_F(WorldTest, TheCollectorRemovesTilesBirdsTanksAndCoinsAndLetsTheRestPass) {
    SceneObject* collector = Obj("Collector");
    collector->AddComponent<BoxCollider2D>()->size = {100, 2000};
    collector->GetComponent<BoxCollider2D>()->isTrigger = true;
    collector->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    collector->AddComponent<Collector>();
    struct Case {
        const char* tag;
        bool despawn;
        bool removed;
    };
    // Removal takes both a tag the collector handles and an EventDespawn: the soldier and the
    // pickup have the component but stay, and the last tile has the tag but no component.
    const Case cases[] = {{"BG", true, true},   {"Bird", true, true},     {"Tank", true, true},
                          {"Coin", true, true}, {"Soldier", true, false}, {"pickup", true, false},
                          {"BG", false, false}};
    std::vector<Ref<SceneObject>> objects;
    float y = -900;
    for (const Case& k : cases) {
        // Rows run from -700 to 500 in steps of 200, inside the collector's 2000 high box and
        // clear of each other.
        SceneObject* o = Place(k.tag, k.tag, {0, y += 200}, 20, true);
        if (k.despawn) o->AddComponent<EventDespawn>();
        objects.push_back(o);
    }
    Frames(2);
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].tag) + (cases[i].despawn ? "" : " without EventDespawn"));
        EXPECT_EQ(Gone(objects[i]), cases[i].removed);
    }
    // The index starts at -1, so one step gives 0.
    EXPECT_EQ(gc().BGindex, 0) << "one tile with EventDespawn moved the schedule once";
    EXPECT_EQ(gc().Score(), 0) << "nothing scores at the collector";
}

TEST_F(WorldTest, DespawnAllRemovesEveryEnabledListenerAndNothingElse) {
    SceneObject* a = Obj("A");
    a->AddComponent<EventDespawn>();
    SceneObject* b = Obj("B");
    // A disabled component no longer listens, so the event passes B by.
    b->AddComponent<EventDespawn>()->setEnabled(false);
    Ref<SceneObject> ra = a, rb = b;
    EventManager::TriggerEvent("DespawnAll");
    Frames(1);
    EXPECT_TRUE(Gone(ra));
    EXPECT_FALSE(Gone(rb));
}

// ---- the schedule ----

class ScheduleTest : public MiniFixture {
  protected:
    // Counts of what the tiles brought, with the least and greatest x of each kind.
    struct Tally {
        int pickups = 0, air = 0, ground = 0;
        // The first object replaces both start values. One pair covers all three counts together,
        // and it stays at 1e9 and -1e9 if nothing spawned, so check the counts before reading it.
        float minX = 1e9f, maxX = -1e9f;
    };
    // Plays the schedule without a flight: GameRun is set by hand and UpdateBG is called once per
    // tile. Single-entry lists with their own tags let the clones be told apart afterwards.
    Tally Run(int level, int land, int tiles, bool live = true) {
        Build(level);
        gc().GroundEnemies = {Template("Soldier", "Soldier")};
        gc().GroundEnemiesJeep = {Template("Jeep", "Jeep")};
        gc().AirHurdles = {Template("Hurdle", "hurdle")};
        gc().AirHurdlesRound = {Template("Round", "round")};
        Frames(1);
        gc().LandIndex = land;
        gc().GameRun = live;
        for (int i = 0; i < tiles; ++i) gc().UpdateBG();
        Frames(1);
        Tally t;
        for (SceneObject* o : engine().RootObjects()) {
            if (o->name.find("(Clone)") == std::string::npos || o->tag == "Player") continue;
            if (o->tag == "pickup")
                ++t.pickups;
            else if (o->tag == "Soldier" || o->tag == "Jeep")
                ++t.ground;
            else
                ++t.air;
            float x = o->transform().position().x;
            t.minX = std::min(t.minX, x);
            t.maxX = std::max(t.maxX, x);
        }
        return t;
    }
};

TEST_F(ScheduleTest, TheFirstTilesContentLiesWithinItsFirst800Units) {
    for (int land = 0; land < 3; ++land) {
        SCOPED_TRACE(land);
        TearDown();
        SetUp();
        engine().Seed(static_cast<unsigned>(land + 3));
        Tally t = Run(5, land, 1);
        EXPECT_EQ(gc().BGindex, 0);
        // An empty tile leaves the bounds at their start values, so there is no position to check.
        if (t.pickups + t.air + t.ground == 0) continue;
        EXPECT_GE(t.minX, 0);
        EXPECT_LE(t.maxX, 800);
    }
}

TEST_F(ScheduleTest, LevelOneAndLandTypeThreeGetPickupsOnlyAndATileBeforeTheRunGetsNothing) {
    struct Case {
        const char* what;
        int level, land;
        bool live;
        bool enemies;
    };
    const Case cases[] = {
        {"level 1, land 0", 1, 0, true, false}, {"level 1, land 2", 1, 2, true, false},
        {"level 6, land 3", 6, 3, true, false}, {"level 6, land 0", 6, 0, true, true},
        {"before the run", 6, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        Tally t = Run(k.level, k.land, 40, k.live);
        // Forty tiles from -1 give 39, also before the run: the index moves on although nothing is
        // spawned.
        EXPECT_EQ(gc().BGindex, 39);
        EXPECT_EQ(t.air + t.ground > 0, k.enemies);
        if (k.live) {
            // At 0.7 a tile, forty tiles bring about 28, so 10 and 50 leave wide room for chance;
            // likewise about 60 in the air and 20 on the ground are checked against 30 and 8.
            EXPECT_GT(t.pickups, 10) << "about 0.7 a tile";
            EXPECT_LT(t.pickups, 50);
        } else {
            EXPECT_EQ(t.pickups, 0);
        }
        if (k.enemies) {
            EXPECT_GT(t.air, 30) << "about 1.5 a tile";
            EXPECT_GT(t.ground, 8) << "about 0.5 a tile";
        }
    }
}

TEST_F(ScheduleTest, TheGroundStretchLagsTheAirStretchBy24UnitsATileAndEmptyListsAreNamedOnce) {
    Build(6);
    Frames(1);
    gc().GroundEnemies = {Template("Soldier", "Soldier")};
    // At tile 10 the ground stretch begins at 10 * 2024 = 20240 and the air stretch at 10 * 2048 =
    // 20480, which is 240 units, or 24 a tile, apart.
    gc().BGindex = 10;
    // Repeated calls fill the stretch, so that the least ground x lands within 100 units of its
    // start.
    for (int i = 0; i < 50; ++i) {
        gc().AddGroundEnemies();
        gc().AddAirEnemies();
    }
    Frames(1);
    float groundMin = 1e9f, airMin = 1e9f, groundMax = -1e9f;
    for (SceneObject* o : engine().RootObjects()) {
        if (o->name == "Soldier (Clone)") {
            groundMin = std::min(groundMin, o->transform().position().x);
            groundMax = std::max(groundMax, o->transform().position().x);
            EXPECT_FLOAT_EQ(o->transform().position().y, GameController::kGroundY);
        } else if (o->name == "Bird (Clone)") {
            airMin = std::min(airMin, o->transform().position().x);
            float y = o->transform().position().y;
            EXPECT_GE(y, 20);
            EXPECT_LE(y, 600);
        }
    }
    EXPECT_GE(groundMin, 20240);
    EXPECT_LT(groundMin, 20240 + 100);
    EXPECT_LE(groundMax, 20240 + 800);
    EXPECT_GE(airMin, 20480);

    gc().AirHurdles.clear();
    gc().AddAirHurdles();
    // The second call meets the same empty list and must not log again.
    gc().AddAirHurdles();
    EXPECT_EQ(Log::Count("the spawn list AirHurdles is empty"), 1);
}

}  // namespace
}  // namespace tv
