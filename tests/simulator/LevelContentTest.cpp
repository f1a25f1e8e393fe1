// The career flown by the automatic pilot, headless, on the shipped level scene: every
// level with the plane the career gives it (level 1 with plane 0, level L + 1 with the
// plane On_Next stores after level L) and every level with plane 0 must reach the complete
// panel with every ring passed and no crash within its simulated time limit. A world whose
// ring was moved into a mountain shows the check failing, naming the ring it stopped at.
//
// Each level and plane is its own case and its own ctest test, e.g.
// `--gtest_filter='*Level07Plane2'`; they run in `make test`, and `make content` runs only
// this file's tests, in parallel through ctest. TOLVARA_CONTENT_TRACE=N prints the flight every N half
// seconds; TOLVARA_FRAME_DUMP=1 prints every frame's position, velocity and spin in hex floats, to compare
// two builds' flights.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/physics/Physics.h"
#include "simulator/AutoPilot.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

// The plane each level is flown with in the career (level 1 first).
constexpr std::array<int, 30> kCareerPlane{0, 0, 1, 1, 0, 1, 2, 1, 3, 3, 1, 4, 0, 4, 0,
                                           0, 2, 1, 4, 1, 3, 0, 0, 1, 2, 0, 0, 4, 4, 1};

// Simulated seconds a level may take, cut-scenes and the end panels' wait included.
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
    std::string target;  // what the pilot was making for at the end
    double seconds = 0;
    double wallSeconds = 0;
    // The plane's position, velocity and spin after each frame it was flown.
    std::vector<std::array<float, 9>> track;

    bool Finished() const { return complete && !crashed && ringsPassed == ringCount && ringCount > 0; }
    std::string Describe(int level, int plane) const {
        std::ostringstream s;
        s << "level " << level << " with plane " << plane << ": "
          << (complete  ? "complete"
              : crashed ? "crashed"
                        : "not finished")
          << " after " << seconds << " s, rings " << ringsPassed << "/" << ringCount << ", last ring reached "
          << lastRing << ", flying for " << (target.empty() ? "nothing" : target);
        return s.str();
    }
};

class LevelFlight : public GamePlayFixture {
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
        auto began = std::chrono::steady_clock::now();
        Open(level, plane, SceneWithWorld(world));
        Flight f;
        Game_Manager& gm = GM();
        const bool trace = std::getenv("TOLVARA_CONTENT_TRACE") != nullptr;
        const AutoPilot* pilot = GM().object().GetComponent<AutoPilot>();
        const bool dump = std::getenv("TOLVARA_FRAME_DUMP") != nullptr;
        while (f.seconds < limit) {
            for (int k = 0; k < 30; ++k) {
                Frames(1);
                if (!gm.gamePlay_active_plane) continue;
                Vector3 p = gm.gamePlay_active_plane->transform().position();
                Vector3 v = Body().velocity();
                Vector3 w = Body().angularVelocity();
                f.track.push_back({p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z});
                if (dump)
                    std::printf("F %zu p %a %a %a v %a %a %a w %a %a %a %s\n", f.track.size(), p.x, p.y, p.z,
                                v.x, v.y, v.z, w.x, w.y, w.z, pilot ? pilot->targetName().c_str() : "");
            }
            f.seconds += 30 * kFrame;
            if (trace && gm.gamePlay_active_plane &&
                static_cast<int>(f.seconds * 2 + 0.01) %
                        std::max(1, std::atoi(std::getenv("TOLVARA_CONTENT_TRACE"))) ==
                    0) {
                Vector3 p = gm.gamePlay_active_plane->transform().position();
                Vector3 v = Body().velocity();
                std::cout << "    t " << f.seconds << " at (" << p.x << ", " << p.y << ", " << p.z
                          << ") speed " << v.magnitude() << " climb " << v.y << " for "
                          << (pilot ? pilot->targetName() : "") << "\n";
            }
            if (gm.completePanel->activeInHierarchy()) {
                f.complete = true;
                break;
            }
            if (gm.failedPanel->activeInHierarchy() || Player().isDead()) {
                f.crashed = true;
                if (trace)
                    for (Collider* c :
                         Physics::OverlapSphere(gm.gamePlay_active_plane->transform().position(), 25.0f,
                                                Physics::AllLayers, QueryTriggerInteraction::Ignore))
                        std::cout << "    crashed by " << c->object().transform().Path() << "\n";
                break;
            }
        }
        Count(f);
        if (pilot) f.target = pilot->targetName();
        f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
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
};

class LevelContentTest : public LevelFlight {
  protected:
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

// No wall clock, unseeded chance or state left by an earlier flight may steer a flight: the
// same level flown twice in one process is the same to the bit, frame by frame.
TEST_F(LevelContentTest, TheSameFlightFlownTwiceIsTheSameFrameByFrame) {
    Flight first = Fly(2, 0, "FreeRings", 240.0);
    Flight second = Fly(2, 0, "FreeRings", 240.0);
    ASSERT_FALSE(first.track.empty());
    ASSERT_EQ(first.track.size(), second.track.size())
        << first.Describe(2, 0) << " / " << second.Describe(2, 0);
    for (size_t i = 0; i < first.track.size(); ++i)
        ASSERT_EQ(first.track[i], second.track[i]) << "the flights part at frame " << i + 1;
}

// The career runs below take their planes from this table: it must be the one On_Next walks.
TEST_F(LevelContentTest, TheCareerPlanesAreTheOnesOnNextStores) {
    int plane = 0;
    for (int level = 1; level <= 30; ++level) {
        EXPECT_EQ(kCareerPlane[static_cast<size_t>(level - 1)], plane) << "level " << level;
        if (level < 30) plane = PlaneAfter(level, plane);
    }
}

struct CareerRun {
    int level;
    int plane;
};

// Shown beside each case's name in ctest and gtest listings.
void PrintTo(const CareerRun& run, std::ostream* out) {
    *out << "level " << run.level << " plane " << run.plane;
}

std::vector<CareerRun> CareerRuns() {
    std::vector<CareerRun> runs;
    for (int level = 1; level <= 30; ++level) {
        int career = kCareerPlane[static_cast<size_t>(level - 1)];
        runs.push_back({level, career});
        if (career != 0) runs.push_back({level, 0});
    }
    return runs;
}

class LevelRun : public LevelFlight, public ::testing::WithParamInterface<CareerRun> {};

TEST_P(LevelRun, FinishesEveryRingAndTheGoal) {
    const CareerRun& run = GetParam();
    Flight f = Fly(run.level, run.plane);
    EXPECT_TRUE(f.Finished()) << f.Describe(run.level, run.plane);
    std::cout << "  " << f.Describe(run.level, run.plane) << " (" << f.wallSeconds << " s wall)\n";
}

INSTANTIATE_TEST_SUITE_P(LevelContentTest, LevelRun, ::testing::ValuesIn(CareerRuns()),
                         [](const ::testing::TestParamInfo<CareerRun>& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Level%02dPlane%d", info.param.level,
                                           info.param.plane);
                             return std::string(name);
                         });

}  // namespace
}  // namespace tv::test
