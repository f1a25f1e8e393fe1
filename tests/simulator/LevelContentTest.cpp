// The career flown by the automatic pilot, headless, on the shipped level scene: every
// level with the plane the career gives it (level 1 with plane 0, level L + 1 with the
// plane On_Next stores after level L) and every level with plane 0 must reach the complete
// panel with every ring passed and no crash within its simulated time limit. A world whose
// ring was moved into a mountain shows the check failing, naming the ring it stopped at.
//
// The thirty-level runs take minutes at the headless speed the engine has today, so they
// run when TOLVARA_CONTENT=1 is set (`make content`); otherwise each reports itself skipped
// with that reason. The fixture worlds always run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "simulator/AutoPilot.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

// Simulated seconds a level may take, cut-scenes included.
constexpr double kLevelTimeLimit = 420.0;

Json SceneWithWorld(const std::string& world) {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    if (world.empty()) return scene;
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            Json& gm = o["components"][0];
            gm["worldFolder"] = FixtureWorldFolder();
            for (auto& level : gm["levels"]) level = world;
        }
    return scene;
}

struct Flight {
    bool complete = false;
    bool crashed = false;
    int ringsPassed = 0;
    int ringCount = 0;
    std::string lastRing = "none";
    double seconds = 0;

    bool Finished() const { return complete && !crashed && ringsPassed == ringCount && ringCount > 0; }
    std::string Describe(int level, int plane) const {
        std::ostringstream s;
        s << "level " << level << " with plane " << plane << ": "
          << (complete  ? "complete"
              : crashed ? "crashed"
                        : "not finished")
          << " after " << seconds << " s, rings " << ringsPassed << "/" << ringCount << ", last ring reached "
          << lastRing;
        return s.str();
    }
};

class LevelContentTest : public GamePlayFixture {
  protected:
    void SetUp() override {
        GamePlayFixture::SetUp();
        Prefs::SetInt(Keys::FirstTime, 1);
        Prefs::SetInt(Keys::MobileControlType, 0);
        AutoPilot::SetEnabled(true);
    }
    void TearDown() override {
        AutoPilot::SetEnabled(false);
        GamePlayFixture::TearDown();
    }

    Flight Fly(int level, int plane, const std::string& world = "", double limit = kLevelTimeLimit) {
        Open(level, plane, SceneWithWorld(world));
        Flight f;
        Game_Manager& gm = GM();
        while (f.seconds < limit) {
            Frames(30);
            f.seconds += 30 * kFrame;
            if (gm.completePanel->activeInHierarchy()) {
                f.complete = true;
                break;
            }
            if (gm.failedPanel->activeInHierarchy() || Player().isDead()) {
                f.crashed = true;
                break;
            }
        }
        Count(f);
        return f;
    }

    void Count(Flight& f) {
        SceneObject* world = GM().world();
        if (!world) return;
        Transform* route = world->transform().Find("Route");
        if (!route) return;
        for (int i = 0; i < route->childCount(); ++i) {
            SceneObject& ring = route->GetChild(i)->object();
            ++f.ringCount;
            if (!ring.activeSelf()) {
                ++f.ringsPassed;
                f.lastRing = ring.name;
            }
        }
    }

    // The plane the career stores for the level after `level`.
    int PlaneAfter(int level, int plane) {
        Prefs::SetInt(Keys::LevelComplete, level);
        Game_Manager& gm = Open(level, plane);
        gm.On_Next();
        return Prefs::GetInt(Keys::Plane);
    }
};

TEST_F(LevelContentTest, TheFixtureRouteIsFlownToTheGoalAndARingInAMountainStopsIt) {
    Flight free = Fly(2, 0, "FreeRings", 240.0);
    EXPECT_TRUE(free.Finished()) << free.Describe(2, 0);

    Flight broken = Fly(2, 0, "RingInMountain", 240.0);
    EXPECT_FALSE(broken.Finished()) << broken.Describe(2, 0);
    EXPECT_FALSE(broken.complete);
    EXPECT_EQ(broken.ringsPassed, 1) << broken.Describe(2, 0);
    EXPECT_EQ(broken.lastRing, "Ring1") << "the failure names the last ring reached";
}

bool ContentRuns() {
    const char* on = std::getenv("TOLVARA_CONTENT");
    return on && std::string(on) == "1";
}

TEST_F(LevelContentTest, EveryLevelWithItsCareerPlaneAndWithPlaneZero) {
    if (!ContentRuns())
        GTEST_SKIP() << "the thirty-level runs take minutes: TOLVARA_CONTENT=1 (make content)";
    int career = 0;
    for (int level = 1; level <= 30; ++level) {
        std::vector<int> planes{career};
        if (career != 0) planes.push_back(0);
        for (int plane : planes) {
            Flight f = Fly(level, plane);
            EXPECT_TRUE(f.Finished()) << f.Describe(level, plane);
        }
        if (level < 30) career = PlaneAfter(level, career);
    }
}

}  // namespace
}  // namespace tv::test
