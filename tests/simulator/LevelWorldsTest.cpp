// Every world file under assets/levels loads and holds what its level needs: a runway, a
// starting point that fits the level's start, a route of rings a plane can pass ending in
// the last checkpoint, coins, ground and props that crash the plane, and the goal of the
// level's kind. Checked in the physics world the level builds, as a plane would meet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/LevelView.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/view/View.h"

namespace tv {
namespace {

enum class Goal { Camera, Landing, Water, Parking };

// The career's table: which levels start in the air and how each one ends. A level whose
// landing depends on the plane ends on the runway for every plane, so it counts as a landing.
bool Airborne(int level) {
    static const std::set<int> airborne = {2, 4, 5, 7, 9, 13, 16, 17, 20, 22, 23, 25, 26, 27};
    return airborne.count(level) > 0;
}
Goal GoalOf(int level) {
    static const std::set<int> parking = {4, 20};
    static const std::set<int> water = {10, 12, 14, 19, 21, 28, 29};
    static const std::set<int> landing = {6, 7, 11, 15, 17, 20, 24, 25};
    if (parking.count(level)) return Goal::Parking;
    if (water.count(level)) return Goal::Water;
    if (landing.count(level)) return Goal::Landing;
    return Goal::Camera;
}

std::vector<int> WorldFiles() {
    std::vector<int> levels;
    for (auto& e : std::filesystem::directory_iterator(Assets::Folder() + "/levels")) {
        std::string n = e.path().filename().string();
        if (n.size() == 12 && n.rfind("Level", 0) == 0 && e.path().extension() == ".json")
            levels.push_back(std::stoi(n.substr(5, 2)));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

constexpr float kRingClearance = 12.0f;  // room a plane needs inside a ring's hoop (radius 16)
constexpr float kGoalClearance = 50.0f;  // room between the start and any goal trigger

class LevelWorldsTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        Log::Clear();
        level = GetParam();
        std::string error;
        ASSERT_TRUE(LoadLevelView(engine, level, 0, error)) << error;
        for (auto& line : Log::Lines()) ADD_FAILURE() << line.text;
        for (int i = 0; i < 2; ++i) engine.Step(0.02);  // colliders join the physics world
        world = engine.Find(fmt::format("Level{:02}", level));
        ASSERT_NE(world, nullptr);
    }
    // The closest solid thing below `p`, as a plane falling from there would meet it.
    bool GroundBelow(Vector3 p, RaycastHit& hit) {
        return Physics::Raycast(p, Vector3::down(), 5000.0f, hit, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore);
    }
    std::vector<Collider*> SolidsAround(Vector3 p, float radius) {
        return Physics::OverlapSphere(p, radius, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    }
    std::vector<SceneObject*> Tagged(const char* tag) { return engine.FindObjectsWithTag(tag); }

    Engine engine;
    int level = 0;
    SceneObject* world = nullptr;
};

TEST_P(LevelWorldsTest, RunwayAndStartFitTheLevelsStart) {
    SceneObject* runway = engine.Find("runway");
    ASSERT_NE(runway, nullptr) << "no object named \"runway\"";
    EXPECT_NE(runway->tag, "hurdleCollision") << "landing on the runway must not crash";
    EXPECT_NE(runway->GetComponent<BoxCollider>(), nullptr) << "the runway carries the plane";
    SceneObject* start = engine.Find(world->name + "/StartPoint");
    ASSERT_NE(start, nullptr);
    Transform& s = start->transform();
    if (Airborne(level)) {
        EXPECT_NEAR(s.forward().y, 0.0f, 0.02f) << "airborne starts are level";
        EXPECT_NEAR(s.up().y, 1.0f, 0.001f) << "airborne starts are upright";
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(s.position(), hit));
        EXPECT_GE(hit.distance, 60.0f) << "an airborne start has room to fall into flight";
        EXPECT_TRUE(SolidsAround(s.position(), 30.0f).empty()) << "the start is inside something";
        Vector3 toFirst =
            engine.Find(world->name + "/Route")->transform().GetChild(0)->position() - s.position();
        EXPECT_GT(Vector3::Dot(s.forward(), toFirst.normalized()), 0.9f)
            << "the plane starts facing the first ring";
    } else {
        Vector3 local = runway->transform().InverseTransformPoint(s.position());
        EXPECT_LT(std::abs(local.x), 12.0f) << "take-off starts on the runway's centre line";
        EXPECT_LE(local.z, -200.0f) << "with at least 900 m of runway ahead";
        EXPECT_GT(local.y, 1.0f);
        EXPECT_LT(local.y, 3.0f) << "just above the runway, wheels down";
        EXPECT_GT(Vector3::Dot(s.forward(), runway->transform().forward()), 0.999f) << "along the runway";
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(s.position(), hit));
        EXPECT_NE(hit.collider->object().tag, "hurdleCollision") << "the start stands on a hurdle";
    }
}

// A plane that starts inside a goal has finished before it flies.
TEST_P(LevelWorldsTest, StartLiesWellClearOfEveryGoal) {
    SceneObject* start = engine.Find(world->name + "/StartPoint");
    ASSERT_NE(start, nullptr);
    for (Collider* c : Physics::OverlapSphere(start->transform().position(), kGoalClearance,
                                              Physics::AllLayers, QueryTriggerInteraction::Collide)) {
        const std::string& tag = c->object().tag;
        if (c->isTrigger && (tag == "Completed" || tag == "CompletedParking"))
            ADD_FAILURE() << "the start lies inside the goal " << c->object().name;
    }
}

TEST_P(LevelWorldsTest, RouteOfPassableRingsEndsInTheLastCheckpoint) {
    SceneObject* route = engine.Find(world->name + "/Route");
    ASSERT_NE(route, nullptr);
    Transform& r = route->transform();
    ASSERT_GE(r.childCount(), 4);
    EXPECT_EQ(Tagged("LastCheckPoints").size(), 1u);
    EXPECT_EQ(Tagged("CheckPoints").size() + 1, size_t(r.childCount())) << "every ring is a checkpoint";
    Vector3 previous = engine.Find(world->name + "/StartPoint")->transform().position();
    for (int i = 0; i < r.childCount(); ++i) {
        SceneObject& ring = r.GetChild(i)->object();
        SCOPED_TRACE(ring.name);
        EXPECT_EQ(ring.tag, i + 1 == r.childCount() ? "LastCheckPoints" : "CheckPoints");
        Vector3 p = ring.transform().position();
        for (Collider* c : SolidsAround(p, kRingClearance))
            ADD_FAILURE() << "the ring is blocked by " << c->object().name;
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(p, hit)) << "no ground under the ring: it lies inside the ground";
        EXPECT_GE(hit.distance, 30.0f) << "the ring hangs too low over " << hit.collider->object().name;
        EXPECT_EQ(hit.collider->object().tag, "hurdleCollision") << "the ground under the route crashes";
        Vector3 next = i + 1 < r.childCount() ? r.GetChild(i + 1)->position() : p + (p - previous);
        Vector3 through = Vector3(next.x - previous.x, 0, next.z - previous.z).normalized();
        EXPECT_GT(Vector3::Dot(ring.transform().forward(), through), 0.8f)
            << "the ring turns its side to the route";
        float leg = Vector3::Distance(previous, p);
        EXPECT_GT(leg, 150.0f) << "rings too close to steer between";
        // The first leg of a take-off level also holds the take-off run and the climb.
        EXPECT_LT(leg, i == 0 ? 3000.0f : 2500.0f) << "a leg too long to see the next ring";
        previous = p;
    }
}

TEST_P(LevelWorldsTest, CoinsHangFreeAlongTheRoute) {
    auto coins = Tagged("Coins");
    EXPECT_GE(coins.size(), 10u);
    for (SceneObject* coin : coins) {
        Vector3 p = coin->transform().position();
        SCOPED_TRACE(::testing::Message() << "coin at " << p.x << ", " << p.y << ", " << p.z);
        for (Collider* c : SolidsAround(p, 5.0f)) ADD_FAILURE() << "the coin is inside " << c->object().name;
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(p, hit));
        EXPECT_GE(hit.distance, 15.0f)
            << "the coin is too near " << hit.collider->object().name << " to collect";
    }
}

TEST_P(LevelWorldsTest, GoalMatchesTheWayTheLevelEnds) {
    Goal goal = GoalOf(level);
    SceneObject* runway = engine.Find("runway");
    ASSERT_NE(runway, nullptr);
    auto onRunway = [&](SceneObject& o) {
        Vector3 local = runway->transform().InverseTransformPoint(o.transform().position());
        return std::abs(local.x) < 25.0f && std::abs(local.z) < 700.0f && local.y < 20.0f;
    };
    auto completed = Tagged("Completed");
    if (goal == Goal::Parking) {
        EXPECT_TRUE(completed.empty()) << "a parking level ends at \"win\", not on the flight goal";
        auto handOver = Tagged("CompletedParking");
        ASSERT_EQ(handOver.size(), 1u);
        EXPECT_TRUE(onRunway(*handOver[0])) << "the parking drive starts from a landing";
        auto win = Tagged("win");
        ASSERT_EQ(win.size(), 1u);
        SceneObject* drive = engine.Find(world->name + "/ParkingStart");
        ASSERT_NE(drive, nullptr) << "where the parking vehicle starts";
        for (SceneObject* o : {win[0], drive}) {
            RaycastHit hit;
            ASSERT_TRUE(GroundBelow(o->transform().position() + Vector3::up() * 3.0f, hit));
            EXPECT_NE(hit.collider->object().tag, "hurdleCollision") << o->name << " is not on paving";
        }
        EXPECT_LT(Vector3::Distance(drive->transform().position(), win[0]->transform().position()), 400.0f);
        return;
    }
    EXPECT_TRUE(Tagged("CompletedParking").empty());
    ASSERT_EQ(completed.size(), 1u) << "one goal";
    SceneObject& g = *completed[0];
    Vector3 p = g.transform().position();
    if (goal == Goal::Landing) {
        EXPECT_TRUE(onRunway(g)) << "a landing goal lies on the runway";
    }
    if (goal == Goal::Water) {
        SceneObject* fire = engine.Find("Fire");
        ASSERT_NE(fire, nullptr) << "a water level puts out a fire";
        EXPECT_LT(Vector3::Distance(fire->transform().position(), p), 200.0f)
            << "the water goal is over the fire";
    }
    if (goal == Goal::Camera) {
        EXPECT_TRUE(SolidsAround(p, kRingClearance).empty()) << "the goal is blocked";
        Vector3 in = p - Tagged("LastCheckPoints")[0]->transform().position();
        EXPECT_GT(Vector3::Dot(g.transform().forward(), Vector3(in.x, 0, in.z).normalized()), 0.8f)
            << "the goal hoop faces the way the plane comes in";
    }
    // The last checkpoint is the ring nearest the goal: the route leads there.
    float last = Vector3::Distance(Tagged("LastCheckPoints")[0]->transform().position(), p);
    for (SceneObject* ring : Tagged("CheckPoints"))
        EXPECT_LT(last, Vector3::Distance(ring->transform().position(), p))
            << ring->name << " lies nearer the goal";
}

TEST_P(LevelWorldsTest, GroundAndPropsCrashButPavingDoesNot) {
    int hurdles = 0;
    for (SceneObject* o : Tagged("hurdleCollision"))
        if (o->GetComponent<Collider>()) ++hurdles;
    EXPECT_GE(hurdles, 10) << "terrain and props are solid hurdles";
    SceneObject* runway = engine.Find("runway");
    ASSERT_NE(runway, nullptr);
    Transform& t = runway->transform();
    RaycastHit hit;
    ASSERT_TRUE(GroundBelow(t.TransformPoint({0, 50, 300}), hit));
    EXPECT_EQ(hit.collider->object().name, "runway");
    ASSERT_TRUE(GroundBelow(t.TransformPoint({120, 50, 300}), hit)) << "ground beside the runway";
    EXPECT_EQ(hit.collider->object().tag, "hurdleCollision") << "a landing in the grass crashes";
}

TEST(LevelWorlds, NeighbouringLevelsLookDifferent) {
    std::vector<int> levels = WorldFiles();
    ASSERT_GE(levels.size(), 4u);
    auto skyOf = [](int level) {
        Engine engine;
        std::string error;
        EXPECT_TRUE(LoadLevelView(engine, level, 0, error)) << error;
        auto* look = engine.FindObjectOfType<RenderSettings>();
        return look ? std::make_pair(look->skyTop, look->fogColor) : std::make_pair(Color{}, Color{});
    };
    std::vector<std::pair<Color, Color>> skies;
    for (int level : levels) skies.push_back(skyOf(level));
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i + 1] != levels[i] + 1) continue;
        EXPECT_FALSE(skies[i] == skies[i + 1])
            << "levels " << levels[i] << " and " << levels[i + 1] << " share a sky";
    }
}

INSTANTIATE_TEST_SUITE_P(WorldFiles, LevelWorldsTest, ::testing::ValuesIn(WorldFiles()),
                         [](const auto& info) { return fmt::format("Level{:02}", info.param); });

}  // namespace
}  // namespace tv
