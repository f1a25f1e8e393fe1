// Every world file under assets/levels loads and holds what its level needs: a runway, a
// starting point that fits the level's start, a route of rings a plane can pass ending in
// the last checkpoint, coins, ground and props that crash the plane, and the goal of the
// level's kind. Checked in the physics world the level builds, as a plane would meet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/LevelCheck.h"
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

// The checker behind --check-levels finds nothing wrong in the shipped world.
TEST_P(LevelWorldsTest, CheckerFindsNoFault) {
    for (const LevelFault& f : CheckLoadedLevel(engine, level, "world")) ADD_FAILURE() << FaultLine(f);
}

// Each fault the checker is there to find, made in a loaded world, is reported naming the
// object at fault; on a landing level and a parking level (both goals lie on the runway).
TEST(LevelWorlds, CheckerNamesTheObjectOfEachFault) {
    using Break = std::function<SceneObject*(Engine&, const std::string& world)>;
    struct Case {
        const char* what;
        Break breakIt;  // returns the object the fault must name
        const char* expect;
    };
    std::vector<Case> cases = {
        {"start in the goal",
         [](Engine& e, const std::string& w) {
             SceneObject* goal = e.FindWithTag("Completed");
             if (!goal) goal = e.FindWithTag("CompletedParking");
             SceneObject* start = e.Find(w + "/StartPoint");
             start->transform().setPosition(goal->transform().TransformPoint({0, 3, 150}));
             return start;
         },
         "lies inside the goal"},
        {"ring in the ground",
         [](Engine& e, const std::string& w) {
             SceneObject& ring = e.Find(w + "/Route")->transform().GetChild(1)->object();
             RaycastHit hit;
             Vector3 p = ring.transform().position();
             EXPECT_TRUE(Physics::Raycast(p, Vector3::down(), 5000.0f, hit, Physics::DefaultRaycastLayers,
                                          QueryTriggerInteraction::Ignore));
             ring.transform().setPosition(hit.point + Vector3::down() * 5.0f);
             return &ring;
         },
         "no plane can pass"},
        {"route without its last checkpoint",
         [](Engine& e, const std::string&) {
             SceneObject* last = e.FindWithTag("LastCheckPoints");
             last->tag = "CheckPoints";
             return last;
         },
         "expected \"LastCheckPoints\""},
        {"no runway",
         [](Engine& e, const std::string& w) {
             e.Find("runway")->name = "taxiway";
             return e.Find(w);
         },
         "no object named \"runway\""},
    };
    for (int level : {4, 6}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "level " << level << ": " << c.what);
            Engine engine;
            std::string error;
            ASSERT_TRUE(LoadLevelView(engine, level, 0, error)) << error;
            engine.Step(0.02);
            SceneObject* object = c.breakIt(engine, fmt::format("Level{:02}", level));
            for (int i = 0; i < 2; ++i) engine.Step(0.02);  // the moved colliders follow
            auto faults = CheckLoadedLevel(engine, level, "world");
            std::string all;
            for (auto& f : faults) all += FaultLine(f) + "\n";
            EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                    [&](const LevelFault& f) {
                                        return f.object == object->transform().Path() &&
                                               f.what.find(c.expect) != std::string::npos;
                                    }))
                << "no fault \"" << c.expect << "\" on " << object->transform().Path() << "; found:\n"
                << all;
        }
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
    std::vector<int> levels = WorldLevels();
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

INSTANTIATE_TEST_SUITE_P(WorldFiles, LevelWorldsTest, ::testing::ValuesIn(WorldLevels()),
                         [](const auto& info) { return fmt::format("Level{:02}", info.param); });

}  // namespace
}  // namespace tv
