// The mini controller: start, Play, pause and resume, plane changes, the pay and unlock
// rules, the analytics of a run and the stored level's bounds.

#include "MiniFixture.h"

namespace tv {
namespace {

using GameControllerTest = MiniFixture;

// The expected fills are the first plane's figures over fixed full-scale values: health 10 of 50,
// speed 400 of 1000. Levels is zero-based while the stored number counts from 1, so level 7 sits
// at index 6.
TEST_F(GameControllerTest, StartShowsTheStartPanelTheLevelThePlaneAndSendsTheStartEvents) {
    GameController& c = Build(7);
    Frames(1);
    EXPECT_TRUE(c.GameTab->activeSelf());
    EXPECT_TRUE(c.Levels[6]->activeSelf());
    // The entry stays in the list, but its reference tests false once the object behind it is
    // destroyed. Code that walks Levels after the first frame has to test each entry before using
    // it.
    EXPECT_FALSE(c.Levels[0]) << "the levels not played are gone after the first frame";
    EXPECT_EQ(c.levelNo->text, "Level : 7");
    EXPECT_EQ(c.DistanceText->text, "0");
    EXPECT_EQ(c.BombsText->text, "3");
    EXPECT_EQ(c.HealthText->text, "10");
    EXPECT_FLOAT_EQ(c.health->fillAmount(), 10.0f / 50);
    EXPECT_FLOAT_EQ(c.speed->fillAmount(), 400.0f / 1000);
    EXPECT_FLOAT_EQ(c.fireRate->fillAmount(), 0.3f);
    EXPECT_TRUE(c.highlighter[0]->activeSelf());
    EXPECT_FALSE(c.highlighter[1]->activeSelf());
    EXPECT_EQ(c.gameState, GameController::state::mainMenu);
    EXPECT_EQ(camera_->target.get(), &c.CurrentPlane->transform());
    EXPECT_GE(c.LandIndex, 0);
    EXPECT_LE(c.LandIndex, 3);

    // The order counts as well as the number: the event carrying the level as a parameter comes
    // first, then the one with the level joined to its name.
    const auto& events = Analytics::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "M_level_start");
    EXPECT_EQ(events[0].parameters.dump(), R"({"M_level_start":7})");
    EXPECT_EQ(events[1].name, "M_level_start7");
}

// Pressing Play has two stages. The state, the panels and the aircraft's motion change at once,
// while GameRun turns true and the sound is unmuted only when the delayed "Play" call fires about
// a second later.
TEST_F(GameControllerTest, PlayMovesTheAircraftAtOnceGoesLiveASecondLaterAndASecondPressDoesNothing) {
    GameController& c = Build();
    Frames(2);
    EXPECT_EQ(c.CurrentPlane->transform().position(), (Vector3{0, 0, 0})) << "parked before Play";
    EXPECT_TRUE(c.CurrentPlane->GetComponent<AudioSource>()->mute);
    c.PlayBtn->onClick.Invoke();
    EXPECT_EQ(c.gameState, GameController::state::gameRun);
    EXPECT_TRUE(c.initPlay);
    EXPECT_FALSE(c.GameRun);
    EXPECT_TRUE(c.GameUI->activeSelf());
    EXPECT_FALSE(c.GameTab->activeSelf());
    EXPECT_TRUE(c.handTutorial->activeSelf());

    c.StartToPlayGame();  // a second press
    // This stops just short of the one-second delay. The aircraft already flies at 400 units a
    // second, so it should be near 360, and the tolerance of 10 allows for whole frames.
    Wait(0.9);
    EXPECT_FALSE(c.GameRun);
    EXPECT_NEAR(c.CurrentPlane->transform().position().x, 400 * 0.9, 10);
    Wait(0.2);
    EXPECT_TRUE(c.GameRun);
    EXPECT_FALSE(c.CurrentPlane->GetComponent<AudioSource>()->mute);
    EXPECT_FALSE(c.IsInvoking("Play")) << "the second press scheduled nothing";

    // Starting is accepted only from the main menu state, so a late press cannot bring a finished
    // run back to life.
    c.ShowGameOver();
    c.StartToPlayGame();  // after the run ended
    EXPECT_EQ(c.gameState, GameController::state::gameOver);
}

TEST_F(GameControllerTest, APauseWithinTheFirstSecondStillLetsTheRunGoLiveAfterResume) {
    GameController& c = Build();
    Frames(1);
    c.StartToPlayGame();
    Wait(0.4);
    c.PauseGame();
    // The pause slows time almost to a stop instead of setting the scale to zero, so 1.6 real
    // seconds add only about 0.000016 seconds of game time.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    EXPECT_TRUE(c.adloadingpanel->activeSelf());
    Wait(1.6);  // real seconds: the ad break lasts 1.5 of them
    EXPECT_TRUE(c.GamePause->activeSelf());
    EXPECT_FALSE(c.adloadingpanel->activeSelf());
    // Because the pending call is gone by now, the resume has to schedule it again with the time
    // that was left. Without that, GameRun would stay false for good.
    EXPECT_FALSE(c.IsInvoking("Play")) << "the ad break cancels the pending Play";
    EXPECT_FALSE(c.GameRun);

    c.ResumeGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(c.GamePause->activeSelf());
    EXPECT_TRUE(c.GameUI->activeSelf());
    Wait(0.5);
    EXPECT_FALSE(c.GameRun) << "0.6 s were left of the wait";
    Wait(0.2);
    EXPECT_TRUE(c.GameRun);
    EXPECT_EQ(c.gameState, GameController::state::gameRun) << "pausing leaves the state alone";
}

TEST_F(GameControllerTest, APauseOfALiveRunResumesLive) {
    GameController& c = Build();
    Frames(1);
    c.StartToPlayGame();
    Wait(1.1);
    c.PauseGame();
    Wait(1.6);
    c.ResumeGame();
    Wait(0.1);
    EXPECT_TRUE(c.GameRun);
    // A run that was already live has no start delay left, so resuming must not schedule a second
    // Play.
    EXPECT_FALSE(c.IsInvoking("Play"));
}

TEST_F(GameControllerTest, KeysDropBombsFireAndPauseAndLosingFocusPauses) {
    GameController& c = Build();
    Frames(1);
    // One press takes two engine steps, the first with the key held and the second with it
    // released, so pressing the same key again counts as a new press.
    auto press = [&](KeyCode k) {
        engine().input().BeginFrame();
        engine().input().SetKey(k, true);
        engine().Step(kFrame);
        engine().input().BeginFrame();
        engine().input().SetKey(k, false);
        engine().Step(kFrame);
    };
    press(KeyCode::B);
    EXPECT_EQ(plane().currentBombs, 3) << "nothing before Play";
    c.StartToPlayGame();
    Wait(1.5);
    press(KeyCode::B);
    EXPECT_EQ(plane().currentBombs, 2);
    press(KeyCode::F);
    EXPECT_EQ(engine().FindObjectsOfType<ProjectileController>().size(), 1u);

    press(KeyCode::Escape);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    // Escape both pauses and resumes, but it resumes only once the pause panel is showing. During
    // the ad break a second press changes nothing.
    press(KeyCode::Escape);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f) << "the pause panel is not up yet";
    press(KeyCode::B);
    EXPECT_EQ(plane().currentBombs, 2) << "no bombs while paused";
    Wait(1.6);
    ASSERT_TRUE(c.GamePause->activeSelf());
    press(KeyCode::Escape);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(c.GamePause->activeSelf());

    engine().SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.00001f);
    EXPECT_TRUE(c.adloadingpanel->activeSelf());
    engine().SetApplicationPaused(false);
    Wait(1.6);
    c.ResumeGame();
    c.ShowGameOver();
    // The game-over ad break is allowed to finish first, so the Escape below is refused because of
    // the run's state and not because a break is still going.
    Wait(1.6);
    press(KeyCode::Escape);
    EXPECT_FALSE(c.GamePause->activeSelf()) << "no pause once the run is over";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(GameControllerTest, CompletingPaysTheScoreAndUnlocksOnlyFromTheNewestLevel) {
    // The last two columns follow separate rules. The unlocked count rises by one when the played
    // level is at or beyond it, and Next stores the played level plus one; both stop at 20. For
    // level 9 with 8 unlocked, that gives 9 unlocked and level 10 next.
    struct Case {
        int level, unlocked, score;
        int unlockedAfter, levelAfterNext;
    };
    const Case cases[] = {
        {1, 1, 30, 2, 2},      // the newest level
        {5, 5, 0, 6, 6},       // nothing scored still unlocks
        {3, 7, 50, 7, 4},      // an earlier level unlocks nothing
        {20, 20, 40, 20, 20},  // the last level: stays 20, Next replays it
        {9, 8, 10, 9, 10},     // a stored level beyond the unlocked one
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " of " + std::to_string(k.unlocked));
        // The fixture is rebuilt by hand because the framework sets it up once per test, not once
        // per case. The event count below relies on each case starting fresh, and the stored
        // values must be written after SetUp and before Build.
        TearDown();
        SetUp();
        Prefs::SetInt("UnlockLevelsMiniMode", k.unlocked);
        PlayerData::currency = 100;
        GameController& c = Build(k.level);
        Frames(1);
        c.StartToPlayGame();
        c.setScore(k.score);
        c.ShowGameComplete();
        EXPECT_EQ(c.gameState, GameController::state::gameComplete);
        EXPECT_EQ(c.levelBonus->text, std::to_string(k.score));
        // The score is paid one for one on top of the existing balance, so 100 and a score of 30
        // give 130, in memory and in the stored "Cash" alike.
        EXPECT_EQ(PlayerData::currency, 100 + k.score);
        EXPECT_EQ(Prefs::GetInt("Cash"), 100 + k.score);
        EXPECT_EQ(Prefs::GetInt("UnlockLevelsMiniMode"), k.unlockedAfter);
        EXPECT_EQ(Prefs::GetInt("BestTotalMiniMode" + std::to_string(k.level)), k.score)
            << "the level's record";
        EXPECT_EQ(EventCount("M_level_complete"), 2);
        Wait(1.6);
        EXPECT_TRUE(c.GameComplete->activeSelf());
        c.NextGame();
        EXPECT_EQ(Prefs::GetInt("LevelMiniMode"), k.levelAfterNext);
        EXPECT_TRUE(c.GameLoading->activeSelf());
    }
}

TEST_F(GameControllerTest, GameOverSendsTheFailEventsAndShowsItsPanelAfterTheAdBreak) {
    GameController& c = Build(4);
    Frames(1);
    c.StartToPlayGame();
    Wait(1.1);
    c.ShowGameOver();
    EXPECT_FALSE(c.GameUI->activeSelf());
    EXPECT_TRUE(c.adloadingpanel->activeSelf());
    const auto& events = Analytics::Events();
    ASSERT_GE(events.size(), 2u);
    // Both fail events are sent straight away, before the ad break, so they are already the last
    // two in the list here.
    EXPECT_EQ(events[events.size() - 2].parameters.dump(), R"({"M_level_fail":4})");
    EXPECT_EQ(events.back().name, "M_level_fail");
    EXPECT_EQ(events.back().parameters.dump(), R"({"no":4})");
    // The two waits bracket the 1.5-second break: the panel is still hidden at 1.4 and up by 1.6.
    Wait(1.4);
    EXPECT_FALSE(c.GameOver->activeSelf());
    Wait(0.2);
    EXPECT_TRUE(c.GameOver->activeSelf());
    EXPECT_TRUE(Log::Contains("Coroutine resumed after 2 seconds"));
}

TEST_F(GameControllerTest, ChangingThePlaneKeepsThePositionAndMovesTheMarkerAndBars) {
    GameController& c = Build();
    Frames(1);
    // A position away from the origin shows that the replacement takes over the old aircraft's
    // place instead of starting from the parking spot.
    c.CurrentPlane->transform().setPosition({50, 20, 0});
    Ref<SceneObject> first = c.CurrentPlane;
    c.ChangePlane(1);
    Frames(1);
    EXPECT_FALSE(first) << "the old aircraft is gone";
    SceneObject* now = c.CurrentPlane.get();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->transform().position(), (Vector3{50, 20, 0}));
    EXPECT_EQ(c.PlaneIndex, 1);
    EXPECT_FLOAT_EQ(plane().airplane.maxHealth, 30);
    EXPECT_FLOAT_EQ(c.health->fillAmount(), 30.0f / 50);
    EXPECT_FLOAT_EQ(c.speed->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(c.fireRate->fillAmount(), 0.1f);
    EXPECT_FALSE(c.highlighter[0]->activeSelf());
    EXPECT_TRUE(c.highlighter[1]->activeSelf());
    EXPECT_EQ(camera_->target.get(), &now->transform());
    EXPECT_EQ(c.BombsText->text, "5") << "the copy set up its HUD from its template";
    EXPECT_FLOAT_EQ(c.healthImage->fillAmount(), 1) << "a full health bar against the new plane's ceiling";
    // Going back to the plane with less health is the telling direction: 10 health measured
    // against a leftover ceiling of 30 would fill only a third of the bar.
    c.ChangePlane(0);
    Frames(1);
    EXPECT_FLOAT_EQ(c.healthImage->fillAmount(), 1) << "not the old plane's ceiling";

    // The second change comes before a frame has passed since the first. Even so, just one player
    // may remain, and it must still have the kept position.
    c.ChangePlane(0);
    c.ChangePlane(0);  // twice in one frame
    Frames(1);
    EXPECT_EQ(c.CurrentPlane->transform().position(), (Vector3{50, 20, 0}));
    EXPECT_EQ(engine().FindObjectsOfType<PlayerController>().size(), 1u);
}

TEST_F(GameControllerTest, AStoredLevelOutsideTheRangeIsHeldToItWithOneWarning) {
    struct Case {
        int stored, shown;
    };
    for (Case k : {Case{25, 20}, Case{0, 1}, Case{-3, 1}}) {
        SCOPED_TRACE(k.stored);
        TearDown();
        SetUp();
        GameController& c = Build(1);
        // The value is written after Build and before the first frame, which is when the
        // controller reads it, so it replaces the valid level 1 given to Build.
        Prefs::SetInt("LevelMiniMode", k.stored);
        Frames(1);
        EXPECT_TRUE(c.Levels[static_cast<size_t>(k.shown - 1)]->activeSelf());
        EXPECT_EQ(c.levelNo->text, "Level : " + std::to_string(k.shown));
        EXPECT_EQ(c.levelno, k.shown);
        std::string line = "Stored \"LevelMiniMode\" is " + std::to_string(k.stored);
        // The level is shown in several places, yet the correction may be logged only once per
        // load.
        EXPECT_EQ(Log::Count(line), 1);
    }
}

}  // namespace
}  // namespace tv
