// Recorded career flights replay exactly, headless: levels 1, 4 (the parking drive) and 12
// (the water drop), flown by the automatic pilot and with a player's hand on top, played
// again from the complete panel's REPLAY and from their files in an engine of their own,
// every checksum of the plane's pose matching. A replay pays, unlocks, stores and reports
// nothing; seeking back plays the flight from its start again, unseen and still exact; the
// next flight of the level has the best's ghost beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/view/View.h"
#include "simulator/PlayerManager.h"
#include "simulator/replay/GhostPlane.h"
#include "simulator/replay/ReplayFlightFixture.h"

namespace tv::test {
namespace {

struct FlightCase {
    int level, plane;
    bool hand;
    const char* name;
};

class ReplayLevels : public ReplayFlight, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(ReplayLevels, ReplaysWithEveryChecksumMatching) {
    const FlightCase& c = GetParam();
    auto flight = Fly(c.level, c.plane, c.hand);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->level, c.level);
    EXPECT_EQ(flight->plane, c.plane);
    if (!c.hand) {
        EXPECT_EQ(flight->outcome, FlightOutcome::Completed) << "the pilot finishes the level";
    }
    EXPECT_GT(flight->frames, 600u);
    if (c.hand) {
        EXPECT_GT(flight->tape.size(), 500u) << "the hand's input is on the tape";
    }

    ExpectExact(PlayHere(), *flight, "REPLAY on the panel");
    ExpectExact(PlayFresh(ReplayStore::Get().LastPath()), *flight, "the file in an engine of its own");
}

INSTANTIATE_TEST_SUITE_P(Career, ReplayLevels,
                         ::testing::Values(FlightCase{1, 0, false, "Level01Pilot"},
                                           FlightCase{1, 0, true, "Level01Hand"},
                                           FlightCase{4, 1, false, "Level04ParkingPilot"},
                                           FlightCase{4, 1, true, "Level04ParkingHand"},
                                           FlightCase{12, 4, false, "Level12WaterPilot"},
                                           FlightCase{12, 4, true, "Level12WaterHand"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whatever happens in the replay, also a payout forced inside it, the wallet, the stored
// progress, the analytics and the kept flights are as the flight left them.
TEST_F(ReplayFlight, AReplayCannotChangeTheWalletOrProgress) {
    auto flight = Fly(1, 0, false);
    ASSERT_NE(flight, nullptr);
    const int wallet = PlayerData::currency;
    EXPECT_EQ(wallet, flight->total) << "the flight paid once";
    const auto settings = Prefs::Store().Entries();
    const size_t events = Analytics::Events().size();
    const auto last = FileBytes(ReplayStore::Get().LastPath());
    const auto best = FileBytes(ReplayStore::Get().BestPath(1));
    const int totalvalue = Game_Manager::totalvalue;

    bool forced = false;
    Checked c = PlayHere([&](long f) {
        if (f != 3000) return;
        // Inside the replay: a payout, a rewarded payout, coins and progress stored.
        GM().On_complete();
        GM().CoinsRewardGiven();
        PlayerData::AddCurrency(5000);
        Prefs::SetInt(Keys::LevelComplete, 1);
        Prefs::SetInt(Keys::Aeroplane5Unlocked, 1);
        forced = true;
    });
    EXPECT_TRUE(forced);
    (void)c;
    EXPECT_EQ(PlayerData::currency, wallet);
    EXPECT_EQ(Prefs::Store().Entries(), settings);
    EXPECT_EQ(Analytics::Events().size(), events) << "nothing reported";
    EXPECT_EQ(FileBytes(ReplayStore::Get().LastPath()), last);
    EXPECT_EQ(FileBytes(ReplayStore::Get().BestPath(1)), best);
    EXPECT_EQ(Game_Manager::totalvalue, totalvalue);
    // The panel shows what the flight paid, and paying nothing again.
    EXPECT_EQ(Deref(GM().total.get()).text, std::to_string(flight->total));
    for (int f = 0; f < 300; ++f) Frame();
    EXPECT_EQ(PlayerData::currency, wallet);

    // A replay the level plays to its end pays nothing either.
    Checked again = PlayHere();
    ExpectExact(again, *flight, "the second replay");
    EXPECT_EQ(PlayerData::currency, wallet);
    EXPECT_EQ(Prefs::Store().Entries(), settings);

    // A scene the replayed level asks for itself (the next level, forced) ends the replay;
    // the next level is stored nowhere and nothing of it is recorded as a flight.
    Tap("Canvas/CompletePanel/Replay");
    for (int f = 0; f < 300; ++f) Frame();
    GM().On_Next();
    for (int f = 0; f < 30 && Replays().replaying(); ++f) Frame();
    EXPECT_FALSE(Replays().replaying());
    EXPECT_NE(Replays().state(), ReplaySystem::State::Recording);
    EXPECT_EQ(PlayerData::currency, wallet);
    EXPECT_EQ(Prefs::Store().Entries(), settings);
    EXPECT_EQ(Replays().lastFlight(), flight);
}

// Seven minutes and more of a restless player: five minutes on the runway with the mouse
// moving every frame, the emulated tilt easing to and fro, arrows held and tapped, the wheel
// and the camera key, then the pilot flies the level out under the same hand. Its file stays
// under 100 kB and replays exactly.
TEST_F(ReplayFlight, ASevenMinuteFlightOfBusyInputStaysUnder100kB) {
    AutoPilot::SetEnabled(false);
    constexpr long kPilotFrom = 5 * 60 * 60;
    auto hand = [this](long f) {
        InputState& in = engine_->input();
        const float t = static_cast<float>(f) / 60.0f;
        in.mousePosition = {std::round(640 + 400 * std::cos(t * 0.7f)),
                            std::round(360 + 250 * std::sin(t * 1.1f))};
        in.SetKey(KeyCode::J, f % 240 < 50);  // the tilt keys, eased by the window's layer
        in.SetKey(KeyCode::L, f % 240 >= 120 && f % 240 < 170);
        float lean = std::sin(t * 0.9f) * 0.3f;  // and the tilt they lean
        in.acceleration = {lean, -0.64f, -0.77f};
        in.SetKey(KeyCode::LeftArrow, f % 97 < 9);
        in.SetKey(KeyCode::UpArrow, f % 61 < 4);
        in.SetKey(KeyCode::C, f % 420 == 0);
        if (f % 600 == 300) in.mouseScroll = {0, 1};
        if (f == kPilotFrom) AutoPilot::SetEnabled(true);
    };
    auto flight = Fly(1, 0, false, 600, hand);
    ASSERT_NE(flight, nullptr);
    EXPECT_GE(flight->frames, 7u * 60 * 60) << "seven minutes at least";
    const auto bytes = std::filesystem::file_size(ReplayStore::Get().LastPath());
    RecordProperty("file_bytes", std::to_string(bytes));
    RecordProperty("input_bytes", std::to_string(flight->tape.size()));
    EXPECT_LT(bytes, 100u * 1000) << flight->frames << " frames, " << flight->tape.size()
                                  << " bytes of input";
    ExpectExact(PlayFresh(ReplayStore::Get().LastPath()), *flight, "the seven-minute file");
}

TEST_F(ReplayFlight, SeekingBackPlaysFromTheStartAgainUnseenAndExact) {
    auto flight = Fly(1, 0, true);
    ASSERT_NE(flight, nullptr);
    Tap("Canvas/CompletePanel/Replay");
    ReplaySystem& r = Replays();
    while (r.state() == ReplaySystem::State::Loading) Frame();
    const std::uint32_t from = r.frame();
    for (int f = 0; f < 2400; ++f) Frame();
    ASSERT_EQ(r.frame(), from + 2400u) << "a frame of play a frame";
    r.SeekTo(600);
    EXPECT_TRUE(r.seeking());
    for (int f = 0; f < 50 && r.seeking(); ++f) Frame();
    EXPECT_FALSE(r.seeking());
    EXPECT_GE(r.frame(), 600u);
    EXPECT_LT(r.frame(), 700u);
    EXPECT_EQ(r.mismatches(), 0u);
    r.SetSpeed(4.0);
    for (int f = 0; f < 600; ++f) Frame();
    EXPECT_GE(r.frame(), 600u + 4 * 600 - 10) << "four frames of play a frame";
    r.SetPaused(true);
    const std::uint32_t at = r.frame();
    for (int f = 0; f < 100; ++f) Frame();
    EXPECT_EQ(r.frame(), at) << "paused";
    r.SetPaused(false);
    r.SeekTo(flight->frames - 120);  // on, unseen
    for (int f = 0; f < 400 && r.state() != ReplaySystem::State::Ended; ++f) Frame();
    Checked c = Progress();
    ExpectExact(c, *flight, "after seeking back and on");
}

TEST_F(ReplayFlight, TheControlsAnswerThePlayersKeysAndQuickClicks) {
    ExpectTheControlsAnswer();
}

TEST_F(ReplayFlight, TheNextFlightOfTheLevelHasTheBestsGhostBesideIt) {
    auto best = Fly(1, 0, false);
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(ReplayStore::Get().Best(1), best);
    EXPECT_EQ(Deref(GM().flightTimeText.get()).text, Game_Manager::FlightTimeText(best->timeMs, -1, true));

    // Flown again the same way: the ghost flies the same track, so it is where the plane is.
    Prefs::SetInt(Keys::Level, 1);
    ASSERT_TRUE(engine_->LoadScene("Game_Play"));
    auto* ghost = engine_->FindObjectOfType<GhostPlane>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->best(), best.get());
    EXPECT_FALSE(ghost->shown()) << "not before the player takes the controls";
    float farthest = 0;
    int shownFrames = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        Frame();
        if (!ghost->shown()) continue;
        ++shownFrames;
        Vector3 d = ghost->transform().position() - GM().gamePlay_active_plane->transform().position();
        farthest = std::max(farthest, d.magnitude());
    }
    EXPECT_GT(shownFrames, 50 * 60);
    EXPECT_LT(farthest, 10.0f) << "the same flight's ghost flies where the plane does";
    EXPECT_NE(ghost->GetComponentInChildren<ModelRenderer>(true), nullptr) << "a model of the plane";
    EXPECT_EQ(ghost->GetComponentInChildren<Collider>(true), nullptr) << "nothing the level can meet";
    EXPECT_EQ(ghost->GetComponentInChildren<Rigidbody>(true), nullptr);

    // Switched off in the settings: no ghost.
    Prefs::SetInt(Keys::ReplayGhost, 0);
    ASSERT_TRUE(engine_->LoadScene("Game_Play"));
    EXPECT_EQ(engine_->FindObjectOfType<GhostPlane>(), nullptr);
}

// The line of the complete panel, for a first best, a new best, a slower flight and a faster
// one that paid less.
TEST(FlightTimeLine, SaysTheTimeAgainstTheBest) {
    EXPECT_EQ(Game_Manager::FlightTimeText(83450, -1, true), "TIME 1:23.5   FIRST BEST");
    EXPECT_EQ(Game_Manager::FlightTimeText(83450, 90000, true), "TIME 1:23.5   NEW BEST!  (WAS 1:30.0)");
    EXPECT_EQ(Game_Manager::FlightTimeText(95000, 83450, false, 165), "TIME 1:35.0   BEST 1:23.5");
    // Faster, but the best paid more.
    EXPECT_EQ(Game_Manager::FlightTimeText(80000, 83450, false, 165),
              "TIME 1:20.0   BEST 1:23.5 · 165 COINS");
    EXPECT_EQ(Game_Manager::FlightTimeText(-1, 83450, false), "");
    EXPECT_EQ(Game_Manager::FlightTimeText(3599949, -1, false), "TIME 59:59.9");
}

}  // namespace
}  // namespace tv::test
