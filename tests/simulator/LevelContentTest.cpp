// The career flown by the automatic pilot, headless, on the shipped level scene, as a player
// meets it: the settings of a fresh install (arrow buttons, the steering a new player has) and
// again in the other mode (tilt), the ad manager live (consent answered; the interstitial
// before the complete panel is shown and closed as a player closes it), and each level once
// more at jittered frame times. Every level is flown with the plane the career gives it
// (level 1 with plane 0, level L + 1 with the plane On_Next stores after level L) and with
// plane 0, and must reach the complete panel with every ring passed and no crash within its
// time limit. A world whose ring was moved into a mountain shows the check failing, naming
// the ring it stopped at.
//
// Each flight is its own case and its own ctest test, e.g. `--gtest_filter='*Level07Plane2Tilt'`
// (Buttons, Tilt, Jittered); they run in `make test`, and `make content` runs only this
// file's tests, in parallel through ctest. TOLVARA_CONTENT_TRACE=N prints the flight every N
// half seconds; TOLVARA_FRAME_DUMP=1 prints every frame's position, velocity and spin in hex
// floats, to compare two builds' flights.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include "monetisation/AdsFixture.h"
#include "platform/physics/Physics.h"
#include "simulator/AutoPilot.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

// The plane each level is flown with in the career (level 1 first).
constexpr std::array<int, 30> kCareerPlane{0, 0, 1, 1, 0, 1, 2, 1, 3, 3, 1, 4, 0, 4, 0,
                                           0, 2, 1, 4, 1, 3, 0, 0, 1, 2, 0, 0, 4, 4, 1};

// Seconds a level may take, cut-scenes, the end panels' waits and the ad before the complete
// panel included.
constexpr double kLevelTimeLimit = 420.0;

// Steering as stored: a fresh install stores arrow buttons (the menu does, for a new player).
enum class Steering { Buttons = 1, Tilt = 0 };
const char* SteeringName(Steering s) {
    return s == Steering::Buttons ? "arrow buttons" : "tilt";
}

// Real frame times for jittered runs, drawn with the flight's own seed: from a fast screen's
// to a struggling machine's.
constexpr double kShortestFrame = 1.0 / 240.0, kLongestFrame = 1.0 / 20.0;

Json SceneWithWorld(const std::string& world) {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            Json& gm = o["components"][0];
            if (world.empty()) continue;
            gm["worldFolder"] = FixtureWorldFolder();
            for (auto& level : gm["levels"]) level = world;
        }
    // The ad manager a player's game has, from the start scene that came before.
    scene["objects"].push_back({{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}});
    return scene;
}

struct FlightSettings {
    Steering steering = Steering::Buttons;
    bool jittered = false;
    unsigned seed = 1;
    std::string world;  // a fixture world in place of the career's
    double limit = kLevelTimeLimit;
    // Seconds the player flies first, the pilot switched on after: the speed slider pushed to
    // the top and the nose pulled up off the runway (arrow buttons), as a player hurrying off.
    double handOver = 0.0;
    bool byKeys = false;  // the pilot's hands on the keyboard (key events), not the controls
};

struct Flight {
    bool complete = false;
    bool crashed = false;
    int ringsPassed = 0;
    int ringCount = 0;
    int adsClosed = 0;  // full-screen ads the player closed
    std::string lastRing = "none";
    std::string target;  // what the pilot was making for at the end
    std::string how;     // the steering and frames it was flown with
    double seconds = 0;
    double wallSeconds = 0;
    // The plane's position, velocity and spin after each logical frame it was flown.
    std::vector<std::array<float, 9>> track;

    bool Finished() const { return complete && !crashed && ringsPassed == ringCount && ringCount > 0; }
    std::string Describe(int level, int plane) const {
        std::ostringstream s;
        s << "level " << level << " with plane " << plane << " (" << how << "): "
          << (complete  ? "complete"
              : crashed ? "crashed"
                        : "not finished")
          << " after " << seconds << " s, rings " << ringsPassed << "/" << ringCount << ", last ring reached "
          << lastRing << ", flying for " << (target.empty() ? "nothing" : target);
        return s.str();
    }
};

// Notes the flown plane after every logical frame, however the real frames fall.
class TrackRecorder final : public EngineSystem {
  public:
    explicit TrackRecorder(Engine&) {}
    Game_Manager* manager = nullptr;
    std::vector<std::array<float, 9>>* track = nullptr;
    bool dump = false;
    void AfterLateUpdate() override {
        if (!manager || !track || !manager->gamePlay_active_plane) return;
        SceneObject& plane = *manager->gamePlay_active_plane;
        const Rigidbody* body = plane.GetComponent<Rigidbody>();
        if (!body) return;
        Vector3 p = plane.transform().position(), v = body->velocity(), w = body->angularVelocity();
        track->push_back({p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z});
        if (dump)
            std::printf("F %zu p %a %a %a v %a %a %a w %a %a %a\n", track->size(), p.x, p.y, p.z, v.x, v.y,
                        v.z, w.x, w.y, w.z);
    }
};

class LevelFlight : public GamePlayFixture {
  protected:
    void SetUp() override {
        GamePlayFixture::SetUp();
        AdConfig::SetBuild(TestAdConfig());
        HouseAdNetwork::Reset();
        AdsManager::OpenAppPause = false;
        Clock::SetScripted(*Clock::ParseIso("2026-03-01 12:00:00"));
        AutoPilot::SetEnabled(true);
    }
    void TearDown() override {
        AutoPilot::SetEnabled(false);
        AutoPilot::SetByKeys(false);
        GamePlayFixture::TearDown();
        Clock::UseSystem();
        HouseAdNetwork::Reset();
    }

    // What a fresh install holds when its player reaches a level: the steering the menu
    // stores for a new player, sound and music on, the consent form answered; the first
    // flight's tutorial already tapped through.
    static void FreshInstall(Steering steering) {
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::MobileControlType, static_cast<int>(steering));
        Prefs::SetInt(Keys::Sound, 1);
        Prefs::SetFloat(Keys::Music, 0.5f);
        Prefs::SetInt(Keys::FirstTime, 1);
        HouseAdNetwork::Get().consent().SetStatus(ConsentStatus::Obtained);
    }

    Flight Fly(int level, int plane, const FlightSettings& how = {}) {
        auto began = std::chrono::steady_clock::now();
        FreshInstall(how.steering);
        Open(level, plane, SceneWithWorld(how.world));
        Flight f;
        f.how = std::string(SteeringName(how.steering)) + (how.jittered ? ", jittered frames" : "");
        Game_Manager& gm = GM();
        HouseAdNetwork& net = HouseAdNetwork::Get();
        std::mt19937 rng(how.seed);
        std::uniform_real_distribution<double> frameTime(kShortestFrame, kLongestFrame);
        const char* traceEvery = std::getenv("TOLVARA_CONTENT_TRACE");
        const AutoPilot* pilot = gm.object().GetComponent<AutoPilot>();
        TrackRecorder& recorder = engine_->System<TrackRecorder>();
        recorder.manager = &gm;
        recorder.track = &f.track;
        recorder.dump = std::getenv("TOLVARA_FRAME_DUMP") != nullptr;
        const double start = engine_->unscaledTime();
        int half = 0;
        if (how.handOver > 0.0) AutoPilot::SetEnabled(false);
        AutoPilot::SetByKeys(how.byKeys);
        while (f.seconds < how.limit) {
            if (how.handOver > 0.0 && !AutoPilot::enabled) PlayerFliesOff(f.seconds, how.handOver);
            // Half a second of play, in real frames of the run's kind.
            while (engine_->unscaledTime() - start < (half + 1) * 0.5 - 1e-9)
                engine_->Advance(how.jittered ? frameTime(rng) : kFrame);
            ++half;
            f.seconds = half * 0.5;
            if (traceEvery && gm.gamePlay_active_plane && half % std::max(1, std::atoi(traceEvery)) == 0)
                Trace(f.seconds, pilot);
            // An ad on screen: the player closes it (once its close button shows).
            if (net.fullScreen() && !net.fullScreen()->closeWanted) {
                std::string error;
                if (net.PressClose(error)) ++f.adsClosed;
            }
            if (gm.completePanel->activeInHierarchy() && !net.fullScreen()) {
                f.complete = true;
                break;
            }
            if (gm.failedPanel->activeInHierarchy() || Player().isDead()) {
                f.crashed = true;
                if (traceEvery)
                    for (Collider* c :
                         Physics::OverlapSphere(gm.gamePlay_active_plane->transform().position(), 25.0f,
                                                Physics::AllLayers, QueryTriggerInteraction::Ignore))
                        std::cout << "    crashed by " << c->object().transform().Path() << "\n";
                break;
            }
        }
        recorder.track = nullptr;
        Count(f);
        if (pilot) f.target = pilot->targetName();
        f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return f;
    }

    // The player's own start: full speed, the nose up from the eighth second for two, then
    // level until the pilot takes over at `handOver`.
    void PlayerFliesOff(double seconds, double handOver) {
        buttonscontroller& arrows = Deref(GM().btnController.get());
        SpeedSlider().setValue(1.0f);
        bool noseUp = seconds >= 8.0 && seconds < 10.0;
        if (noseUp != AeroplaneUserControl4Axis::Low)
            noseUp ? arrows.Down_pointerDown() : arrows.Down_pointerUp();
        if (seconds >= handOver) {
            if (AeroplaneUserControl4Axis::Low) arrows.Down_pointerUp();
            AutoPilot::SetEnabled(true);
        }
    }

    void Trace(double seconds, const AutoPilot* pilot) {
        using Flags = AeroplaneUserControl4Axis;
        Vector3 p = GM().gamePlay_active_plane->transform().position();
        Vector3 v = Body().velocity();
        Vector3 aim = pilot ? pilot->aim() : Vector3{};
        std::cout << "    t " << seconds << " at (" << p.x << ", " << p.y << ", " << p.z << ") speed "
                  << v.magnitude() << " climb " << v.y << " bank " << Plane().RollAngle() * Mathf::Rad2Deg
                  << " pitch " << Plane().PitchAngle() * Mathf::Rad2Deg << " slider " << SpeedSlider().value()
                  << " arrows " << (Flags::up ? "U" : "") << (Flags::Low ? "D" : "")
                  << (Flags::Left ? "L" : "") << (Flags::Right ? "R" : "") << " for "
                  << (pilot ? pilot->targetName() : "") << " aim (" << aim.x << ", " << aim.y << ", " << aim.z
                  << ")\n";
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
    for (Steering steering : {Steering::Buttons, Steering::Tilt}) {
        Flight free = Fly(2, 0, {.steering = steering, .world = "FreeRings", .limit = 240.0});
        EXPECT_TRUE(free.Finished()) << free.Describe(2, 0);
        EXPECT_GE(free.adsClosed, 1) << "the interstitial before the complete panel was closed";

        Flight broken = Fly(2, 0, {.steering = steering, .world = "RingInMountain", .limit = 240.0});
        EXPECT_FALSE(broken.Finished()) << broken.Describe(2, 0);
        EXPECT_FALSE(broken.complete);
        EXPECT_EQ(broken.ringsPassed, 1) << broken.Describe(2, 0);
        EXPECT_EQ(broken.lastRing, "Ring1") << "the failure names the last ring reached";
    }
}

// A plane the player has flown off at full power runs past the route's speed when the pilot
// takes over; a slow one is still flown as the slow plane it is. Flown as the jet, by keys
// (the slider a tap a tenth), it circled a ring for good.
TEST_F(LevelContentTest, ASlowPlaneHandedOverAtFullSpeedIsStillFlownToTheGoal) {
    for (bool keys : {false, true}) {
        Flight f = Fly(1, 0, {.handOver = 20.0, .byKeys = keys});
        EXPECT_TRUE(f.Finished()) << f.Describe(1, 0) << (keys ? " by keys" : "");
    }
}

// No wall clock, unseeded chance or state left by an earlier flight may steer a flight, nor
// the real frame times: the same level flown twice in one process, and again at jittered
// frames, is the same to the bit, logical frame by logical frame.
TEST_F(LevelContentTest, TheSameFlightIsTheSameFrameByFrameAtAnyFrameTime) {
    Flight first = Fly(2, 0, {.world = "FreeRings", .limit = 240.0});
    Flight second = Fly(2, 0, {.world = "FreeRings", .limit = 240.0});
    Flight jittered = Fly(2, 0, {.jittered = true, .seed = 7, .world = "FreeRings", .limit = 240.0});
    ASSERT_FALSE(first.track.empty());
    for (const Flight* other : {&second, &jittered}) {
        ASSERT_GE(other->track.size(), first.track.size() - 1)
            << first.Describe(2, 0) << " / " << other->Describe(2, 0);
        size_t n = std::min(first.track.size(), other->track.size());
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(first.track[i], other->track[i])
                << other->how << ": the flights part at frame " << i + 1;
    }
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
    Steering steering;
    bool jittered;
};

// Shown beside each case's name in ctest and gtest listings.
void PrintTo(const CareerRun& run, std::ostream* out) {
    *out << "level " << run.level << " plane " << run.plane << " " << SteeringName(run.steering)
         << (run.jittered ? " jittered" : "");
}

// Every level with its career plane and with plane 0, in both modes; then each level once
// more with its career plane in a fresh install's mode, at jittered frames.
std::vector<CareerRun> CareerRuns() {
    std::vector<CareerRun> runs;
    for (int level = 1; level <= 30; ++level) {
        int career = kCareerPlane[static_cast<size_t>(level - 1)];
        for (Steering steering : {Steering::Buttons, Steering::Tilt}) {
            runs.push_back({level, career, steering, false});
            if (career != 0) runs.push_back({level, 0, steering, false});
        }
        runs.push_back({level, career, Steering::Buttons, true});
    }
    return runs;
}

class LevelRun : public LevelFlight, public ::testing::WithParamInterface<CareerRun> {};

TEST_P(LevelRun, FinishesEveryRingAndTheGoal) {
    const CareerRun& run = GetParam();
    Flight f = Fly(run.level, run.plane,
                   {.steering = run.steering,
                    .jittered = run.jittered,
                    .seed = static_cast<unsigned>(run.level * 31 + run.plane)});
    EXPECT_TRUE(f.Finished()) << f.Describe(run.level, run.plane);
    std::cout << "  " << f.Describe(run.level, run.plane) << " (" << f.wallSeconds << " s wall)\n";
}

INSTANTIATE_TEST_SUITE_P(LevelContentTest, LevelRun, ::testing::ValuesIn(CareerRuns()),
                         [](const ::testing::TestParamInfo<CareerRun>& info) {
                             char name[48];
                             const CareerRun& r = info.param;
                             std::snprintf(name, sizeof name, "Level%02dPlane%d%s", r.level, r.plane,
                                           r.jittered                        ? "Jittered"
                                           : r.steering == Steering::Buttons ? "Buttons"
                                                                             : "Tilt");
                             return std::string(name);
                         });

}  // namespace
}  // namespace tv::test
