// Every level of the real "Game_Mini" scene, flown headless by the automatic pilot through
// the player's own keys, with each plane type and the seeds 1, 2 and 3, in fixed frames and
// in jittered ones. Each flight must reach the finish; what the controller spawns must land
// ahead of the aircraft, out of the widest view, and be met (come into view, or be shot,
// bombed or flown into) within a few seconds; on a level whose land brings enemies the score
// must come from more than the rings and coins, and the seeds must not all score alike.
// A failure names the level, the plane, the seed, the frames and what went wrong.
//
// TOLVARA_CONTENT_TRACE=N prints each flight every N frames (place, nose, health, the
// pilot's target and band).

#include <cstdlib>
#include <ostream>

#include "MiniFlight.h"

namespace tv {
namespace {
using namespace mini_flight;

constexpr double kMeetSeconds = 8;  // spawned content is met within this, if the run lasts
constexpr int kPlanes = 3;
constexpr float kGroundTop = -340;  // the land tiles' ground
constexpr unsigned kSeeds[] = {1, 2, 3};

bool Enemy(const std::string& tag) {
    return tag == "Bird" || tag == "Tank" || tag == "Soldier" || tag == "EnemyBuilding";
}

struct Case {
    int level;
    FrameKind frames;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << "level " << c.level << ", " << Name(c.frames);
}

class MiniContentTest : public ::testing::TestWithParam<Case> {};

TEST_P(MiniContentTest, ThePilotFinishesMeetsWhatSpawnsAndFightsForItsScore) {
    const Case c = GetParam();
    int metAnywhere = 0;
    for (int plane = 0; plane < kPlanes; ++plane) {
        int scores[3] = {};
        bool enemiesEverySeed = true;
        for (int i = 0; i < 3; ++i) {
            unsigned seed = kSeeds[i];
            Flight flight(c.level, plane, seed, Driver::Pilot, c.frames);
            if (const char* trace = std::getenv("TOLVARA_CONTENT_TRACE")) flight.TraceEvery(std::atoi(trace));
            Outcome o = flight.Fly();
            std::string where = "level " + std::to_string(c.level) + ", plane " + std::to_string(plane) +
                                ", seed " + std::to_string(seed) + ", " + Name(c.frames) + ", land " +
                                std::to_string(o.landType);
            scores[i] = o.score;
            EXPECT_TRUE(o.finished) << where << ": not finished, reached x = " << o.reached << " of "
                                    << o.finishX << ", health " << o.health;
            EXPECT_GT(o.score, 0) << where;

            bool enemyMet = false;
            for (const Spawned& s : o.spawned) {
                EXPECT_GT(s.ahead, 0) << where << ": a " << s.tag << " spawned at x = " << s.x << ", "
                                      << -s.ahead << " inside the view's right edge";
                bool hadTime = o.flown - s.at > kMeetSeconds;
                if (hadTime) {
                    EXPECT_GE(s.metAt, 0) << where << ": a " << s.tag << " spawned at x = " << s.x << " ("
                                          << s.at << " s) was never met";
                    if (s.metAt >= 0) {
                        EXPECT_LE(s.metAt - s.at, kMeetSeconds)
                            << where << ": a " << s.tag << " at x = " << s.x << " met only after "
                            << s.metAt - s.at << " s";
                    }
                }
                if (s.metAt >= 0) {
                    ++metAnywhere;
                    enemyMet = enemyMet || Enemy(s.tag);
                }
                // Spawned buildings stand on the ground (their place is their foot); ground units
                // stand on it (or on something standing there: a spawn may land on a tank),
                // never sunk into it.
                if (s.metAt >= 0 && s.name == "Building (Clone)") {
                    EXPECT_NEAR(s.footAt, kGroundTop, 1)
                        << where << ": a building met with its foot at " << s.footAt;
                }
                if (s.metAt >= 0 && (s.tag == "Tank" || s.tag == "Soldier")) {
                    EXPECT_GT(s.lowestSeen, kGroundTop - 5)
                        << where << ": a " << s.name << " met with its foot at " << s.lowestSeen
                        << ", under the ground";
                }
            }
            // Level 1 and the fourth land bring pickups only.
            bool enemies = c.level >= 2 && o.landType != 3;
            enemiesEverySeed = enemiesEverySeed && enemies;
            if (enemies) {
                EXPECT_TRUE(enemyMet) << where << ": no spawned enemy was met";
                EXPECT_GT(o.score, o.ringsAndCoins)
                    << where << ": the score (" << o.score << ") came from rings and coins alone";
            }
        }
        if (enemiesEverySeed) {
            EXPECT_FALSE(scores[0] == scores[1] && scores[1] == scores[2])
                << "level " << c.level << ", plane " << plane << ", " << Name(c.frames)
                << ": every seed scored " << scores[0];
        }
        // A fresh start flies the first plane: there each seed scores its own.
        if (plane == 0 && (c.level == 2 || c.level == 6 || c.level == 12)) {
            EXPECT_NE(scores[0], scores[1]) << "level " << c.level << ", " << Name(c.frames);
            EXPECT_NE(scores[1], scores[2]) << "level " << c.level << ", " << Name(c.frames);
            EXPECT_NE(scores[0], scores[2]) << "level " << c.level << ", " << Name(c.frames);
        }
    }
    EXPECT_GT(metAnywhere, 0) << "level " << c.level << ": nothing spawned was met";
}

std::vector<Case> EveryLevel() {
    std::vector<Case> all;
    for (int level = 1; level <= GameController::kLevels; ++level)
        for (FrameKind k : {FrameKind::Fixed, FrameKind::Jittered}) all.push_back({level, k});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Levels, MiniContentTest, ::testing::ValuesIn(EveryLevel()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Level%02d_%s", info.param.level,
                                           info.param.frames == FrameKind::Fixed ? "Fixed" : "Jittered");
                             return std::string(name);
                         });

// With nobody at the controls the aircraft sinks to the floor and skims along it; with Space
// held it climbs to the ceiling and stays there. From level 2 on neither lane gets through.
class MiniLanesTest : public ::testing::TestWithParam<int> {};

TEST_P(MiniLanesTest, NeitherNoInputNorSpaceHeldFinishesTheLevel) {
    const int level = GetParam();
    for (Driver d : {Driver::NoInput, Driver::HoldSpace})
        for (FrameKind k : {FrameKind::Fixed, FrameKind::Jittered}) {
            Flight flight(level, 0, 1, d, k);
            Outcome o = flight.Fly();
            EXPECT_FALSE(o.finished) << "level " << level << ", " << Name(d) << ", " << Name(k)
                                     << ": finished with a score of " << o.score;
        }
}

std::vector<int> FromLevelTwo() {
    std::vector<int> levels;
    for (int level = 2; level <= GameController::kLevels; ++level) levels.push_back(level);
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, MiniLanesTest, ::testing::ValuesIn(FromLevelTwo()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Level%02d", info.param);
                             return std::string(name);
                         });

}  // namespace
}  // namespace tv
