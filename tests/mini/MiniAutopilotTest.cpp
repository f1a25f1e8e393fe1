// The twenty levels of the real "Game_Mini" scene, each flown to the finish with each plane
// type by the automatic pilot, headless. The pilot acts only through the player's keys, so a
// level it finishes is one a player can finish; one it cannot names the level, the plane and
// how far it got.

#include <cmath>
#include <ostream>

#include "MiniFixture.h"
#include "mini/MiniAutopilot.h"

namespace tv {
namespace {

struct Flight {
    int level;
    int plane;
};
void PrintTo(const Flight& f, std::ostream* os) {
    *os << "level " << f.level << ", plane " << f.plane;
}

class MiniAutopilotTest : public MiniFixture, public ::testing::WithParamInterface<Flight> {};

TEST_P(MiniAutopilotTest, FliesTheLevelToTheFinish) {
    const Flight f = GetParam();
    Prefs::SetInt("LevelMiniMode", f.level);
    ASSERT_TRUE(engine().LoadScene("Game_Mini"));
    Frames(2);
    controller_ = GameController::instance.get();
    ASSERT_NE(controller_, nullptr);
    ASSERT_LT(static_cast<size_t>(f.plane), gc().planeList.size());
    gc().ChangePlane(f.plane);
    Frames(1);
    std::string planeName = gc().planeList[static_cast<size_t>(f.plane)].GO->name;
    SceneObject* finish =
        gc().Levels.at(static_cast<size_t>(f.level - 1))->transform().Find("Finish")
            ? &gc().Levels.at(static_cast<size_t>(f.level - 1))->transform().Find("Finish")->object()
            : nullptr;
    ASSERT_NE(finish, nullptr) << "level " << f.level << " has no \"Finish\"";
    float finishX = finish->transform().position().x;

    engine().System<MiniAutopilot>().SetOn(true);
    gc().StartToPlayGame();
    float speed = gc().planeList[static_cast<size_t>(f.plane)].speed;
    // The flight's length at the plane's speed, and as long again for the climbs.
    int frames = static_cast<int>(2 * finishX / speed / kFrame) + 500;
    float reached = 0;
    for (int i = 0; i < frames && gc().gameState == GameController::state::gameRun; ++i) {
        Frames(1);
        if (SceneObject* p = gc().CurrentPlane.get())
            reached = std::max(reached, p->transform().position().x);
    }
    float health = gc().CurrentPlane ? gc().CurrentPlane->GetComponent<PlayerController>()->Health : 0;
    EXPECT_EQ(gc().gameState, GameController::state::gameComplete)
        << "level " << f.level << ", plane " << planeName
        << ": not finished, reached x = " << std::lround(reached) << " of " << std::lround(finishX) << " ("
        << std::lround(100 * reached / finishX) << "%), health " << health << ", state "
        << static_cast<int>(gc().gameState);
}

std::vector<Flight> EveryFlight() {
    std::vector<Flight> all;
    for (int level = 1; level <= GameController::kLevels; ++level)
        for (int plane = 0; plane < 3; ++plane) all.push_back({level, plane});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Levels, MiniAutopilotTest, ::testing::ValuesIn(EveryFlight()),
                         [](const ::testing::TestParamInfo<Flight>& info) {
                             return "Level" + std::to_string(info.param.level) + "_Plane" +
                                    std::to_string(info.param.plane);
                         });

}  // namespace
}  // namespace tv
