// The real "Game_Mini" scene, headless: it loads, offers its plane types, and level 1 is
// flown to the finish through the player's own press, with the coins paid and the next
// level unlocked.

#include <algorithm>
#include <cmath>
#include <map>

#include "MiniFixture.h"
#include "mini/LandTheme.h"
#include "mini/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/view/Sprites.h"
#include "platform/view/View.h"

namespace tv {
namespace {

class GameMiniSceneTest : public MiniFixture {
  protected:
    // Stores the level before loading, because the scene's controller reads it as it starts. It
    // then points controller_ at the loaded controller, so that gc() and plane() work without
    // Build. The other fixture pointers, such as camera_ and audio_, stay null here.
    GameController& Open(int level) {
        Prefs::SetInt("LevelMiniMode", level);
        EXPECT_TRUE(engine().LoadScene("Game_Mini"));
        Frames(2);
        controller_ = GameController::instance.get();
        return gc();
    }
    // Holds Space while the nose is below the angle that leads to the next ring's height.
    void Steer() {
        Transform& t = plane().transform();
        Vector3 p = t.position();
        // With no ring ahead the pilot makes for a height of 100.
        float targetY = 100;
        float best = 1e9f;
        for (SceneObject* ring : engine().FindObjectsWithTag("Ring")) {
            float dx = ring->transform().position().x - p.x;
            if (dx > 0 && dx < best) {
                best = dx;
                targetY = ring->transform().position().y;
            }
        }
        float nose = t.localEulerAngles().z;
        // Euler angles run from 0 to 360, so a nose slightly down reads as 350 and has to become
        // -10 before it can be compared.
        if (nose > 180) nose -= 360;
        // 0.15 degrees for each unit of height: 100 units too low asks for 15 degrees up, and from
        // about 233 units on the limit of 35 holds.
        float wanted = std::clamp((targetY - p.y) * 0.15f, -35.0f, 35.0f);
        engine().input().SetKey(KeyCode::Space, nose < wanted);
    }
};

TEST_F(GameMiniSceneTest, TheSceneLoadsWithThreePlaneTypesAndTwentyLevels) {
    // Each load keeps only the level it plays.
    for (int n = 20; n >= 1; --n) {
        GameController& c = Open(n);
        ASSERT_EQ(c.Levels.size(), 20u);
        for (size_t i = 0; i < c.Levels.size(); ++i)
            EXPECT_EQ(static_cast<bool>(c.Levels[i]), i == static_cast<size_t>(n - 1)) << "level " << n;
        const Ref<SceneObject>& level = c.Levels[static_cast<size_t>(n - 1)];
        ASSERT_TRUE(level);
        EXPECT_GT(level->transform().childCount(), 5);
        EXPECT_NE(level->transform().Find("Finish"), nullptr) << level->name;
    }
    // The loop counts down, so the scene still loaded is level 1, which the checks from here on
    // depend on.
    GameController& c = gc();
    ASSERT_GE(c.planeList.size(), 3u);
    // Each type is compared with the one before it, so neighbours must differ in all four values.
    for (size_t i = 1; i < c.planeList.size(); ++i) {
        const Airplane &a = c.planeList[i - 1], &b = c.planeList[i];
        EXPECT_NE(a.maxBombs, b.maxBombs);
        EXPECT_NE(a.maxHealth, b.maxHealth);
        EXPECT_NE(a.shootRate, b.shootRate);
        EXPECT_NE(a.speed, b.speed);
    }
    for (const Airplane& a : c.planeList) {
        ASSERT_TRUE(a.GO);
        // ChangePlane puts a copy of the template into the scene, and that copy flies with the
        // data on its own component. If the two sets differed, the stat bars would show another
        // plane than the one flown.
        const Airplane& own = a.GO->GetComponent<PlayerController>()->airplane;
        EXPECT_EQ(own.maxBombs, a.maxBombs) << "a template carries its own plane data";
        EXPECT_EQ(own.speed, a.speed);
    }
    EXPECT_TRUE(c.GameTab->activeSelf());
    EXPECT_TRUE(c.Levels[0]->activeSelf());
    EXPECT_EQ(c.levelNo->text, "Level : 1");
    EXPECT_EQ(c.CurrentPlane->transform().position(), (Vector3{0, 0, 0}));
    // SetUp clears the log and Open does not, so an error from an earlier load in the loop counts
    // too.
    for (auto& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// The HUD names the level on screen while it is flown, for every level, not the start
// panel's first level.
TEST_F(GameMiniSceneTest, TheHudCaptionNamesTheLevelInFlight) {
    for (int n : {1, 7, 20}) {
        GameController& c = Open(n);
        c.StartToPlayGame();
        Frames(2);
        SceneObject* caption = engine().FindByPath("Canvas/GameUI/Caption");
        ASSERT_NE(caption, nullptr);
        // The caption's own flag says nothing about its GameUI parent, which is switched on by
        // Play, so the state in the hierarchy is checked.
        EXPECT_TRUE(caption->activeInHierarchy()) << "level " << n;
        const Text* text = caption->GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Level : " + std::to_string(n));
    }
}

// Wherever the aircraft flies in its band, on a small or a tall screen, the view shows the
// ground (with a strip of land under its top, where the ground units stand) and the whole
// aircraft with room around it.
TEST_F(GameMiniSceneTest, TheViewKeepsTheGroundAndTheCeilingInSight) {
    for (int pixels : {720, 1080, 1440}) {
        for (float y : {PlayerController::kFloor, 0.0f, PlayerController::kCeiling}) {
            SCOPED_TRACE(std::to_string(pixels) + " pixels high, aircraft at " + std::to_string(y));
            TearDown();
            SetUp();
            engine().input().screenHeight = pixels;
            GameController& c = Open(2);
            c.StartToPlayGame();
            Wait(1.2);
            plane().transform().setPosition({plane().transform().position().x, y, 0});
            Frames(2);
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr);
            float middle = cam->transform().position().y, half = cam->orthographicSize;
            EXPECT_LE(middle - half, -340 - 60) << "the ground's top and the land under it";
            EXPECT_GE(middle + half, y + 40) << "room above the aircraft";
        }
    }
}

// The collector counts the land's first tile while the aircraft is still parked and the
// second before the run goes live; the third, passed at about x 2124, brings the stretch at
// 2 x 2048, some 2000 ahead of the aircraft.
TEST_F(GameMiniSceneTest, TilesCountedAtTheStartPutEachStretchAhead) {
    GameController& c = Open(6);
    c.LandIndex = 0;  // birds and tanks
    Frames(3);
    EXPECT_EQ(c.BGindex, 0) << "counted while parked";
    c.StartToPlayGame();
    Wait(0.5);
    EXPECT_EQ(c.BGindex, 1) << "counted before the run is live";
    EXPECT_FALSE(c.GameRun);
    while (c.BGindex < 2) Frames(1);
    float x = plane().transform().position().x;
    EXPECT_NEAR(x, 2124, 15);
    Frames(1);
    int spawned = 0;
    for (SceneObject* o : engine().RootObjects()) {
        if (o->name.find("(Clone)") == std::string::npos || o->tag == "Player" || !o->activeSelf()) continue;
        EXPECT_GE(o->transform().position().x, x + 1800) << o->name << " landed ahead";
        ++spawned;
    }
    EXPECT_GT(spawned, 0) << "the third tile brought something";
}

// A building spawned in the air stands on the ground; a tank behind it drives on past its
// walls instead of sticking there; the aircraft crashes into the walls as into the roof.
TEST_F(GameMiniSceneTest, BuildingsStandOnTheGroundLetTanksPastAndCrashTheAircraft) {
    GameController& c = Open(2);
    c.StartToPlayGame();
    Wait(1.2);
    std::string error;
    SceneObject* buildingT = engine().LoadTemplate("mini/Building", error);
    SceneObject* tankT = engine().LoadTemplate("mini/Tank", error);
    ASSERT_TRUE(buildingT && tankT) << error;
    float x = plane().transform().position().x + 900;
    SceneObject* building = engine().Instantiate(*buildingT, {x, 20, 0}, Quaternion::identity());
    SceneObject* tank =
        engine().Instantiate(*tankT, {x + 200, GameController::kGroundY, 0}, Quaternion::identity());
    EXPECT_FLOAT_EQ(building->transform().position().y, -340) << "its foot on the ground's top";
    Ref<SceneObject> tankRef(tank);

    plane().transform().setPosition({x - 160, -200, 0});
    Frames(10);
    EXPECT_TRUE(plane().PlayerDead) << "flown into the walls";

    Wait(4);
    ASSERT_TRUE(tankRef);
    EXPECT_LT(tank->transform().position().x, x + 90 + 55 - 50)
        << "the tank drove on into the building's front";
    EXPECT_NEAR(tank->transform().position().y, -315, 3) << "on the ground";
}

TEST_F(GameMiniSceneTest, EachLandTypeHasItsOwnBackdropAndGround) {
    std::map<int, std::pair<std::string, std::string>> looks;  // land type: backdrop, ground picture
    for (unsigned seed = 1; seed <= 12 && looks.size() < 4; ++seed) {
        TearDown();
        SetUp();
        engine().Seed(seed);
        GameController& c = Open(2);
        auto* theme = engine().FindObjectOfType<LandTheme>();
        ASSERT_NE(theme, nullptr);
        ASSERT_EQ(theme->lands.size(), 4u);
        EXPECT_EQ(theme->applied, c.LandIndex);
        std::string shown;
        for (const LandTheme::Land& land : theme->lands) {
            ASSERT_TRUE(land.backdrop);
            if (land.backdrop->activeSelf()) {
                EXPECT_TRUE(shown.empty()) << "one backdrop at a time";
                shown = land.backdrop->name;
            }
        }
        EXPECT_EQ(Camera::main()->backgroundColor, theme->lands[static_cast<size_t>(c.LandIndex)].sky);
        SceneObject* tile = engine().FindWithTag("BG");
        ASSERT_NE(tile, nullptr);
        const auto* ground = tile->transform().Find("Look")->object().GetComponent<SpriteRenderer>();
        ASSERT_NE(ground, nullptr);
        ASSERT_TRUE(ground->sprite);
        looks[c.LandIndex] = {shown, ground->sprite->name};
    }
    ASSERT_EQ(looks.size(), 4u) << "twelve loads drew every land type";
    for (auto& [a, lookA] : looks)
        for (auto& [b, lookB] : looks)
            if (a < b) {
                EXPECT_NE(lookA.first, lookB.first) << "backdrops of " << a << " and " << b;
                EXPECT_NE(lookA.second, lookB.second) << "ground of " << a << " and " << b;
            }
}

TEST_F(GameMiniSceneTest, LevelOneIsFlownToTheFinishWithEachPlaneType) {
    for (int planeType = 0; planeType < 3; ++planeType) {
        SCOPED_TRACE("plane type " + std::to_string(planeType));
        TearDown();
        SetUp();
        GameController& c = Open(1);
        c.ChangePlane(planeType);
        Frames(1);
        c.PlayBtn->onClick.Invoke();
        auto* progress = engine().FindObjectOfType<ProgressBar>();
        ASSERT_NE(progress, nullptr);
        const float finishX = c.Levels[0]->transform().Find("Finish")->position().x;
        float last = 0;
        double flown = 0;
        while (c.gameState == GameController::state::gameRun && flown < 90) {
            if (c.CurrentPlane) Steer();
            engine().Step(kFrame);
            flown += kFrame;
            // The bar shows the share of the way from the parked aircraft (at 0) to the finish.
            if (c.CurrentPlane && c.GameRun) {
                const float x = c.CurrentPlane->transform().position().x;
                ASSERT_NEAR(progress->value, std::clamp(x / finishX, 0.0f, 1.0f), 1e-4f);
                ASSERT_GE(progress->value, last) << "it only grows";
                last = progress->value;
            }
        }
        EXPECT_FLOAT_EQ(progress->value, 1) << "at the finish";
        EXPECT_FLOAT_EQ(progress->fill->fillAmount(), 1);
        EXPECT_FLOAT_EQ(progress->marker->anchorMin.x, 1) << "the marker at the bar's far end";
        float reached = c.CurrentPlane ? c.CurrentPlane->transform().position().x : -1;
        ASSERT_EQ(c.gameState, GameController::state::gameComplete) << "distance reached " << reached;
        EXPECT_GT(c.Score(), 0);
        EXPECT_GE(c.BGindex, 2) << "the collector passed the tiles";
        EXPECT_EQ(Prefs::GetInt("Cash"), c.Score());
        EXPECT_EQ(Prefs::GetInt("UnlockLevelsMiniMode"), 2);
        Wait(1.6);
        EXPECT_TRUE(c.GameComplete->activeSelf());
        EXPECT_EQ(c.levelBonus->text, std::to_string(c.Score()));
    }
}

// Presses a shown button as the player does: its bound operations run.
void Press(Engine& e, const std::string& path) {
    SceneObject* o = e.FindByPath(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
    ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
    o->GetComponent<Button>()->onClick.Invoke();
}

TEST_F(GameMiniSceneTest, ThePauseCardRestartsTheLevelAndSwitchesTheMusicOnBothPanels) {
    GameController& c = Open(2);
    c.PlayBtn->onClick.Invoke();
    Wait(3);
    Press(engine(), "Canvas/GameUI/Pause");
    Wait(1.6);  // the ad break before the card, on the real clock
    ASSERT_TRUE(c.GamePause->activeSelf());
    for (const char* face : {"Resume", "Restart", "Menu", "MusicOn"}) {
        SceneObject* o = engine().FindByPath(std::string("Canvas/GamePause/") + face);
        EXPECT_TRUE(o && o->activeInHierarchy()) << face;
    }

    // The music switch stores the setting, and the start panel's switch shows it too.
    Press(engine(), "Canvas/GamePause/MusicOn");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Music"), 0);
    auto shown = [&](const char* path) {
        SceneObject* o = engine().FindByPath(path);
        return o && o->activeInHierarchy();
    };
    EXPECT_TRUE(shown("Canvas/GamePause/MusicOff"));
    EXPECT_FALSE(shown("Canvas/GamePause/MusicOn"));
    const Transform* tabFaces = c.GameTab->transform().Find("MusicOff");
    ASSERT_NE(tabFaces, nullptr);
    EXPECT_TRUE(tabFaces->object().activeSelf());
    Press(engine(), "Canvas/GamePause/MusicOff");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Music"), 0.5f);

    // RESTART: the card goes at once and the same level loads again from its start.
    const GameController* before = &c;
    Press(engine(), "Canvas/GamePause/Restart");
    EXPECT_FALSE(c.GamePause->activeSelf());
    EXPECT_TRUE(c.GameLoading->activeSelf());
    for (int i = 0; i < 600 && GameController::instance.get() == before; ++i) Frames(1);
    GameController* again = GameController::instance.get();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, before) << "the scene was loaded again";
    Frames(2);
    EXPECT_EQ(engine().activeSceneName(), "Game_Mini");
    EXPECT_EQ(again->levelno, 2);
    EXPECT_EQ(again->gameState, GameController::state::mainMenu);
    EXPECT_EQ(again->Score(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the new run is not held";
    EXPECT_TRUE(again->GameTab->activeSelf());
}

TEST_F(GameMiniSceneTest, ThePlaneChoiceHasAWayBackToTheMenu) {
    GameController& c = Open(1);
    ASSERT_TRUE(c.GameTab->activeSelf());
    Press(engine(), "Canvas/GameTab/Back");
    EXPECT_TRUE(c.GameLoading->activeSelf());
    for (int i = 0; i < 600 && engine().activeSceneName() != "Menu"; ++i) Frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Menu");
    EXPECT_EQ(GameController::instance.get(), nullptr);
}

}  // namespace
}  // namespace tv
