#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "foundation/StoredKeys.h"
#include "menu/GhostSetting.h"
#include "menu/SmoothOrbitCam.h"
#include "menu/StateValue.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/device/Intent.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"

namespace tv {
namespace {

// The two list paths below are built from this string. Globals in one source file are initialised
// from top to bottom, so it has to stay above them.
const std::string kPanels = "Canvas/Panels/";
const std::string kSimList = kPanels + "LevelPanelSimulator/Viewport/Content/";
const std::string kMiniList = kPanels + "LevelPanelMiniMode/Viewport/Content/";

using MenuFirstStart = MenuFixture;

TEST_F(MenuFirstStart, NewPlayerGetsDefaultsLevelOneAndTheDailyPanel) {
    Json report = RunScript(Json::parse(R"([
        {"wait": 0.9},
        {"report": "before a second", "get": ["Canvas/DailyReward"]},
        {"wait": 0.3},
        {"report": "after a second", "get": ["Canvas/DailyReward", "MenuManager.state"]}
    ])"));
    ASSERT_EQ(report["snapshots"].size(), 2u);
    EXPECT_FALSE(report["snapshots"][0]["values"]["Canvas/DailyReward"]["active"].get<bool>());
    auto& later = report["snapshots"][1];
    EXPECT_TRUE(later["values"]["Canvas/DailyReward"]["active"].get<bool>());
    EXPECT_EQ(later["values"]["MenuManager.state"], "Main");
    auto& s = later["settings"];
    EXPECT_EQ(s["levelComplete"]["value"], 1);
    EXPECT_EQ(s["UnlockLevelsMiniMode"]["value"], 1);
    EXPECT_EQ(s["Sound"]["value"], 1);
    EXPECT_EQ(s["Music"]["value"], 0.5);
    EXPECT_EQ(s["MobileControlType"]["value"], 1);
    EXPECT_EQ(s["Cash"]["value"], 0);
    EXPECT_TRUE(Log::Contains("Player data has been reset."));

    // Day 1 green and highlighted, the other days not.
    for (int d = 1; d <= 7; ++d) {
        std::string tile = "Canvas/DailyReward/Box/Days/Day " + std::to_string(d);
        Color c = Deref(Obj(tile).GetComponent<Image>()).color;
        EXPECT_EQ(c == DailyRewardCheck::kPaidColor, d == 1) << tile;
        EXPECT_EQ(Shown(tile + "/Blink"), d == 1) << tile;
    }

    // Only level 1 of each mode can be chosen, and it is the highlighted one.
    for (int n = 1; n <= 30; ++n) {
        std::string b = kSimList + "Level " + std::to_string(n);
        EXPECT_EQ(Deref(Obj(b).GetComponent<Button>()).interactable, n == 1) << b;
        EXPECT_EQ(Obj(b + "/Blink").activeSelf(), n == 1) << b;
        EXPECT_EQ(Obj(b + "/Lock").activeSelf(), n != 1) << b;
    }
    for (int n = 1; n <= 20; ++n) {
        std::string b = kMiniList + "Level " + std::to_string(n);
        EXPECT_EQ(Deref(Obj(b).GetComponent<Button>()).interactable, n == 1) << b;
        EXPECT_EQ(Obj(b + "/Blink").activeSelf(), n == 1) << b;
    }

    // Tutorials in Main, Mode, LevelSimulator and Vehicle, never in LevelMiniMode; the
    // lists open at their first level (their first end).
    MenuManager& m = Menu();
    struct Case {
        State_enum state;
        Ref<SceneObject> tutorial;
    } cases[] = {{State_enum::Main, m.tutorialPanelMain},
                 {State_enum::Mode, m.tutorialPanelMode},
                 {State_enum::LevelSimulator, m.tutorialPanelLevels},
                 {State_enum::Vehicle, m.tutorialPanelGarrage},
                 {State_enum::LevelMiniMode, nullptr}};
    for (auto& c : cases) {
        m.state = c.state;
        m.UpdateUI();
        int shown = Shown(m.tutorialPanelMain) + Shown(m.tutorialPanelMode) + Shown(m.tutorialPanelLevels) +
                    Shown(m.tutorialPanelGarrage);
        EXPECT_EQ(shown, c.tutorial ? 1 : 0) << static_cast<int>(c.state);
        if (c.tutorial) {
            EXPECT_TRUE(Shown(c.tutorial)) << static_cast<int>(c.state);
        }
        if (c.state == State_enum::LevelSimulator) {
            EXPECT_EQ(m.scrollBarSimulator->anchoredPosition, (Vector2{0, 0}));
        }
        if (c.state == State_enum::LevelMiniMode) {
            EXPECT_EQ(m.scrollBarMiniMode->anchoredPosition, (Vector2{0, 0}));
        }
    }
}

// The sizes lie on both sides of each limit: up to 1500 MB gives level 0, and 1600 to 2500 MB
// gives level 2. The gap from 1501 to 1599 gives level 4, the same as anything tested above 2500.
TEST_F(MenuFirstStart, QualityLevelFollowsTheDevicesMemory) {
    struct Case {
        int mb, level;
    } cases[] = {{1400, 0}, {1500, 0}, {1501, 4}, {1550, 4}, {1599, 4},
                 {1600, 2}, {2000, 2}, {2500, 2}, {2501, 4}};
    for (auto& c : cases) {
        // The size is replaced before the menu opens, because opening it is what picks the quality
        // level.
        SystemInfo::SetSystemMemorySize(c.mb);
        OpenMenu();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.mb << " MB";
    }
    // Takes the replacement away again, since it is not tied to one menu and could reach later
    // tests. The loop uses EXPECT, so a mismatch does not skip this line.
    SystemInfo::SetSystemMemorySize(std::nullopt);
}

using MenuStates = MenuFixture;

TEST_F(MenuStates, BackKeyWalksTheStatesBackwards) {
    ReturningPlayer();
    Prefs::SetInt(Keys::FTime, 1);
    Prefs::SetString(Keys::PlayDate, "2026-12-23 19:00:00");
    MenuManager& m = OpenMenu();
    struct Case {
        State_enum from, to;
        const char* panel;
    } cases[] = {
        {State_enum::Main, State_enum::Exit, "ExitPanel"},
        {State_enum::Exit, State_enum::Main, "MenuPanel"},
        {State_enum::Setting, State_enum::Main, "MenuPanel"},
        {State_enum::Mode, State_enum::Main, "MenuPanel"},
        {State_enum::LevelSimulator, State_enum::Mode, "ModePanel"},
        {State_enum::LevelMiniMode, State_enum::Mode, "ModePanel"},
        {State_enum::Vehicle, State_enum::Main, "MenuPanel"},  // the main menu's garage
        {State_enum::Loading, State_enum::Loading, "LoadingPanel"},
    };
    for (auto& c : cases) {
        m.state = c.from;
        m.UpdateUI();
        PressBack();
        EXPECT_EQ(m.state, c.to) << static_cast<int>(c.from);
        EXPECT_TRUE(Shown(kPanels + c.panel)) << static_cast<int>(c.from);
    }
    // The garage opened for a level goes back to the level list.
    m.state = State_enum::LevelSimulator;
    m.UpdateUI();
    m.SelectLevelSimulator(1);
    PressBack();
    EXPECT_EQ(m.state, State_enum::LevelSimulator);
    EXPECT_TRUE(Shown(kPanels + "LevelPanelSimulator"));
    // Reward goes back to where the offer was opened.
    m.state = State_enum::LevelMiniMode;
    m.UpdateUI();
    m.ToReward(3);
    PressBack();
    EXPECT_EQ(m.state, State_enum::LevelMiniMode);
}

TEST_F(MenuStates, ButtonsCarryTheirStatesAndTheTitleFollows) {
    MenuManager& m = OpenMenu();
    Deref(Obj(kPanels + "MenuPanel/PlayButton").GetComponent<Button>()).onClick.Invoke();
    EXPECT_EQ(m.state, State_enum::Mode);
    EXPECT_EQ(m.menuState->text, "Game mode");
    Deref(Obj(kPanels + "ModePanel/CareerButton").GetComponent<Button>()).onClick.Invoke();
    EXPECT_EQ(m.menuState->text, "Career levels");
    Deref(Obj(kPanels + "MenuPanel/SettingsButton").GetComponent<Button>()).onClick.Invoke();
    EXPECT_EQ(m.menuState->text, "Settings");
    EXPECT_TRUE(Shown(m.settingPanel));
    // A button without its marker stops the handler quietly.
    m.ToPlay(nullptr);
    EXPECT_EQ(m.state, State_enum::Setting);
}

TEST_F(MenuStates, RewardPanelOpensAndClosesWithTheLastQuestion) {
    MenuManager& m = OpenMenu();
    m.state = State_enum::LevelSimulator;
    m.UpdateUI();
    m.ToReward(1);
    EXPECT_EQ(m.state, State_enum::Reward);
    EXPECT_EQ(m.menuState->text, "Watch a video");
    EXPECT_EQ(m.rewardedPanelText->text, "WATCH A SHORT VIDEO TO UNLOCK THE NEXT LEVEL?");
    m.ToReward(0);
    EXPECT_EQ(m.state, State_enum::LevelSimulator);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.rewardedPanelText->text, "WATCH A SHORT VIDEO FOR 200 FREE COINS?");
    EXPECT_TRUE(Shown(m.levelPanelSimulator));

    // The coins offer pays 200 and goes back.
    m.ToReward(0);
    m.CoinsRewardGiven();
    EXPECT_EQ(PlayerData::currency, 200);
    EXPECT_EQ(m.state, State_enum::LevelSimulator);
    EXPECT_EQ(m.playerCurrency->text, "200");
}

TEST_F(MenuStates, RewardedUnlocksStopAtTheLastLevel) {
    ReturningPlayer();
    Prefs::SetInt(Keys::UnlockLevelsMiniMode, 19);
    Prefs::SetInt(Keys::LevelComplete, 29);
    MenuManager& m = OpenMenu();
    m.state = State_enum::LevelMiniMode;
    m.UpdateUI();
    m.ToReward(3);
    m.LevelUnlockedMiniMode();
    EXPECT_EQ(Prefs::GetInt(Keys::UnlockLevelsMiniMode), 20);
    EXPECT_EQ(m.state, State_enum::LevelMiniMode);
    EXPECT_TRUE(Deref(Obj(kMiniList + "Level 20").GetComponent<Button>()).interactable);
    EXPECT_TRUE(Obj(kMiniList + "Level 20/Blink").activeSelf());
    EXPECT_FALSE(Obj(kMiniList + "Level 19/Blink").activeSelf());
    EXPECT_FALSE(m.rewardedBtnMiniMode->activeSelf());
    Rect list = UiLayout::Resolve(m.scrollBarMiniMode->object()).screen;
    Rect view = UiLayout::Resolve(Obj(kPanels + "LevelPanelMiniMode/Viewport")).screen;
    EXPECT_NEAR(list.x + list.width, view.x + view.width, 0.5f) << "the list stands at its last level";

    // At 20 a further grant changes nothing and still returns to the panel.
    m.ToReward(3);
    m.LevelUnlockedMiniMode();
    EXPECT_EQ(Prefs::GetInt(Keys::UnlockLevelsMiniMode), 20);
    EXPECT_EQ(m.state, State_enum::LevelMiniMode);

    // The simulator side hides its offer and retires the tutorials at 30.
    m.state = State_enum::LevelSimulator;
    m.UpdateUI();
    m.ToReward(1);
    m.LevelUnlockedSimulator();
    EXPECT_EQ(Prefs::GetInt(Keys::LevelComplete), 30);
    EXPECT_FALSE(m.rewardedBtnSimulator->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::FirstTime), 1);
}

// The two modes part here: a simulator level leads on to the choice of plane, while a mini level
// goes straight to loading.
TEST_F(MenuStates, ChoosingLevelsStoresThemAndStartsTheirScenes) {
    ReturningPlayer();
    Prefs::SetInt(Keys::LevelComplete, 7);
    MenuManager& m = OpenMenu();
    m.SelectLevelSimulator(7);
    EXPECT_EQ(Prefs::GetInt(Keys::Level), 7);
    EXPECT_EQ(m.state, State_enum::Vehicle);
    EXPECT_TRUE(Shown(m.garragePanel));
    // The orbit camera runs while the garage is open; the browsing test checks that leaving
    // switches it off.
    EXPECT_TRUE(m.orbit->enabled());

    m.SelectLevelminiMode(1);
    EXPECT_EQ(Prefs::GetInt(Keys::LevelMiniMode), 1);
    EXPECT_EQ(m.state, State_enum::Loading);
    EXPECT_TRUE(Log::Contains("Coroutine started"));
    // Read right after loading starts, so that any movement of the bar in the next 0.9 s shows up
    // as a difference.
    float fill = m.fillbar->fillAmount();
    Wait(0.9);
    EXPECT_EQ(m.fillbar->fillAmount(), fill);  // nothing moves in the first second
    EXPECT_FALSE(engine_->sceneLoadPending());
    Wait(0.2);
    // At 1.1 s the one-second delay has passed. The load may be still pending, already finished or
    // just named in the log, depending on how far the engine got within the wait, so each of these
    // counts.
    EXPECT_TRUE(engine_->sceneLoadPending() || engine_->activeSceneName() == "Game_Mini" ||
                Log::Contains("Game_Mini"));
}

using Garage = MenuFixture;

TEST_F(Garage, BuyingWithExactlyEnoughCoins) {
    Prefs::SetInt(Keys::Cash, 1500);
    MenuManager& m = OpenMenu();
    m.SelectLevelSimulator(3);
    m.NextPlayer();  // plane 1, "Aeroplane 2", 1,500 coins
    ASSERT_EQ(m.vehicleIndex, 1);
    EXPECT_EQ(m.itemPrice->text, "1,500 COINS");
    EXPECT_TRUE(Shown(m.locked));
    EXPECT_FALSE(Shown(m.planeStatus));
    m.Buy();
    EXPECT_TRUE(Shown(m.promptPanel));
    EXPECT_EQ(m.promptTitle->text, "Buy this aeroplane?");
    EXPECT_EQ(m.promptText->text, "It costs 1,500 of your 1,500 coins.");
    EXPECT_TRUE(Shown(&m.accept->object()));
    EXPECT_EQ(Deref(m.accept->GetComponentInChildren<Text>()).text, "BUY");
    m.accept->onClick.Invoke();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(Prefs::GetInt(Keys::Cash), 0);
    EXPECT_EQ(Prefs::GetInt("Aeroplane 2Unlocked"), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::Plane), 1);
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_FALSE(Shown(m.locked));
    EXPECT_EQ(m.itemPrice->text, "");
    EXPECT_TRUE(Shown(m.selectVehicleButton));  // level 3 is flown with plane 1
    EXPECT_TRUE(Shown(m.selectArrow));
    EXPECT_FALSE(Shown(m.selectArrowLock));
    EXPECT_EQ(m.planeStatusText->text, "SELECTED");
}

TEST_F(Garage, NotEnoughCoinsOffersFreeCoinsBesideCancel) {
    Prefs::SetInt(Keys::Cash, 1499);
    MenuManager& m = OpenMenu();
    m.ToHanger();
    m.NextPlayer();
    m.Buy();
    EXPECT_EQ(m.promptTitle->text, "Not enough coins");
    EXPECT_EQ(m.promptText->text, "This aeroplane costs 1,500 coins; you need 1 more.");
    ASSERT_TRUE(m.accept->object().activeSelf());
    EXPECT_EQ(Deref(m.accept->GetComponentInChildren<Text>()).text, "FREE COINS");
    EXPECT_TRUE(m.cancel->object().activeSelf());
    EXPECT_FALSE(Shown(m.tutorialPanelGarrage)) << "the garage hint steps aside";
    m.cancel->onClick.Invoke();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_TRUE(Shown(m.tutorialPanelGarrage));
    EXPECT_EQ(PlayerData::currency, 1499);
    EXPECT_NE(Prefs::GetInt("Aeroplane 2Unlocked"), 1);

    // FREE COINS: the coins offer, and its 200 coins bring the player back to the garage.
    m.Buy();
    m.accept->onClick.Invoke();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(m.state, State_enum::Reward);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.rewardedPanelText->text, "WATCH A SHORT VIDEO FOR 200 FREE COINS?");
    m.CoinsRewardGiven();
    EXPECT_EQ(m.state, State_enum::Vehicle);
    EXPECT_EQ(m.vehicleIndex, 1);
    EXPECT_EQ(PlayerData::currency, 1699);
    m.Buy();
    EXPECT_EQ(m.promptTitle->text, "Buy this aeroplane?");
    EXPECT_EQ(Deref(m.accept->GetComponentInChildren<Text>()).text, "BUY");
}

TEST_F(Garage, SelectButtonAndLockArrowFollowTheChosenLevel) {
    struct Case {
        int level, shown;
        bool select, arrowLock;
    } cases[] = {
        {3, 0, false, false},                       // the owned first plane is not level 3's
        {3, 1, false, true},                        // level 3's plane, not owned: the lock arrow points at it
        {4, 1, false, false},                       // level 4 is flown with plane 1 too, but gets no arrow
        {4, 0, false, false}, {1, 0, true, false},  // level 1's own plane, owned
    };
    for (auto& c : cases) {
        SetUp();
        ReturningPlayer();
        MenuManager& m = OpenMenu();
        m.SelectLevelSimulator(c.level);
        while (m.vehicleIndex != c.shown) m.NextPlayer();
        EXPECT_EQ(Shown(m.selectVehicleButton), c.select) << "level " << c.level << " plane " << c.shown;
        EXPECT_EQ(Shown(m.selectArrow), c.select) << "level " << c.level << " plane " << c.shown;
        EXPECT_EQ(Shown(m.selectArrowLock), c.arrowLock) << "level " << c.level << " plane " << c.shown;
        EXPECT_EQ(Shown(m.buyVehicleButton), c.shown != 0);
    }
}

TEST_F(Garage, BrowsingWrapsAndStatBarsGlide) {
    MenuManager& m = OpenMenu();
    m.ToHanger();
    m.PrePlayer();
    // Stepping back from plane 0 lands on the last of the five planes, and the next step forward
    // returns to 0.
    EXPECT_EQ(m.vehicleIndex, 4);
    EXPECT_TRUE(m.menuVehicles[4].vehicle->object().activeSelf());
    EXPECT_FALSE(m.menuVehicles[0].vehicle->object().activeSelf());
    m.NextPlayer();
    EXPECT_EQ(m.vehicleIndex, 0);
    m.NextPlayer();
    m.NextPlayer();  // plane 2
    // Both values are taken before a frame has passed, so start is the fill the bar had before it
    // began to move towards plane 2.
    float target = m.menuVehicles[2].speed, start = m.speed->fillAmount();
    Frames(6);
    float mid = m.speed->fillAmount();
    EXPECT_GT(std::abs(mid - start), 0.0f);
    // After six frames the bar must have left its start and still be more than 0.05 from the
    // target. A jump straight to the target would fail here, and the longer wait then checks that
    // it arrives.
    EXPECT_GT(std::abs(target - mid), 0.05f);  // not there at once
    Wait(1.5);
    EXPECT_NEAR(m.speed->fillAmount(), target, 0.01f);
    // The daily reward has opened over the garage meanwhile: the first back closes it.
    ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
    PressBack();
    EXPECT_FALSE(Daily().DailyRewradPanel->activeSelf());
    EXPECT_EQ(m.state, State_enum::Vehicle);
    // Leaving puts the last owned plane back.
    PressBack();
    // Plane 2 was on show but not bought, so leaving the garage returns the index to plane 0.
    EXPECT_EQ(m.vehicleIndex, 0);
    EXPECT_FALSE(m.orbit->enabled());
}

// The garage reached from the main menu starts no level: an owned plane says OWNED or
// SELECTED, its own SELECT makes it the plane that flies, and BACK leads to the main menu.
TEST_F(Garage, TheMainMenuGarageSelectsAnOwnedPlane) {
    ReturningPlayer(100);
    Prefs::SetInt("Aeroplane 3Unlocked", 1);
    Prefs::SetInt(Keys::Level, 1);  // a level chosen earlier does not make this the level's garage
    MenuManager& m = OpenMenu();
    m.ToHanger();
    EXPECT_FALSE(m.garageForLevel());
    EXPECT_EQ(m.planeStatusText->text, "SELECTED") << "plane 0 is the stored plane";
    EXPECT_FALSE(Shown(m.choosePlaneButton));
    EXPECT_FALSE(Shown(m.selectVehicleButton)) << "no level is started from here";
    m.NextPlayer();  // plane 1: not owned
    EXPECT_FALSE(Shown(m.planeStatus));
    EXPECT_TRUE(Shown(m.buyVehicleButton));
    EXPECT_FALSE(Shown(m.choosePlaneButton));
    m.NextPlayer();  // plane 2: owned
    EXPECT_EQ(m.planeStatusText->text, "OWNED");
    EXPECT_EQ(Prefs::GetInt(Keys::Plane), 0) << "browsing selects nothing";
    ASSERT_TRUE(Shown(m.choosePlaneButton));
    Deref(m.choosePlaneButton->GetComponent<Button>()).onClick.Invoke();
    EXPECT_EQ(Prefs::GetInt(Keys::Plane), 2);
    EXPECT_EQ(m.planeStatusText->text, "SELECTED");
    EXPECT_FALSE(Shown(m.choosePlaneButton));
    EXPECT_FALSE(m.garageNote->object().activeInHierarchy());
    PressBack();
    EXPECT_EQ(m.state, State_enum::Main);
    EXPECT_EQ(m.vehicleIndex, 2);
}

// The garage opened for a level: its own plane is SELECTED with SELECT to fly; another owned
// plane is OWNED, with the line that says which plane the level is flown with.
TEST_F(Garage, TheLevelGarageSaysWhichPlaneTheLevelNeeds) {
    ReturningPlayer(100);
    Prefs::SetInt("Aeroplane 2Unlocked", 1);
    MenuManager& m = OpenMenu();
    m.SelectLevelSimulator(3);  // flown with plane 1 ("Aeroplane 2")
    ASSERT_EQ(m.vehicleIndex, 0);
    EXPECT_EQ(m.planeStatusText->text, "OWNED");
    ASSERT_TRUE(m.garageNote->object().activeInHierarchy());
    EXPECT_EQ(m.garageNote->text, "LEVEL 3 IS FLOWN WITH PLANE 2");
    EXPECT_FALSE(Shown(m.selectVehicleButton));
    EXPECT_FALSE(Shown(m.choosePlaneButton)) << "here the level decides the plane";
    m.NextPlayer();
    EXPECT_EQ(m.planeStatusText->text, "SELECTED");
    EXPECT_FALSE(m.garageNote->object().activeInHierarchy());
    EXPECT_TRUE(Shown(m.selectVehicleButton));
    EXPECT_EQ(Prefs::GetInt(Keys::Plane), 1);
}

TEST_F(Garage, APurchasePlaysItsOwnSound) {
    ReturningPlayer(5000);
    MenuManager& m = OpenMenu();
    m.ToHanger();
    m.NextPlayer();
    m.Buy();
    auto& device = dynamic_cast<HeadlessAudioDevice&>(AudioSystem::Get().device());
    m.accept->onClick.Invoke();
    ASSERT_NE(device.LastClipPlayed(), nullptr);
    EXPECT_EQ(device.LastClipPlayed()->name, "purchase");
    EXPECT_EQ(Prefs::GetInt("Aeroplane 2Unlocked"), 1);
    m.NextPlayer();
    m.Buy();
    m.cancel->onClick.Invoke();  // a prompt closed without buying has the click only
    EXPECT_EQ(device.LastClipPlayed()->name, "click");
}

// A stored plane that names none is repaired to plane 0, which every player owns, and stored:
// the level then flies the plane the menu shows.
TEST_F(Garage, BadStoredPlaneIsRepaired) {
    for (int stored : {9, 31, -1}) {
        SCOPED_TRACE(stored);
        SetUp();
        ReturningPlayer();
        Prefs::SetInt(Keys::Plane, stored);
        MenuManager& m = OpenMenu();
        EXPECT_EQ(m.vehicleIndex, 0);
        EXPECT_EQ(Log::Count("Stored \"Plane\" is " + std::to_string(stored)), 1);
        EXPECT_EQ(Prefs::GetInt(Keys::Plane), 0);
        m.ToHanger();
        EXPECT_TRUE(Shown(m.garragePanel));
    }
}

using Settings = MenuFixture;

TEST_F(Settings, SoundMusicAndSteeringAreStoredAndShown) {
    MenuManager& m = OpenMenu();
    // A first start: nothing stored, and the slider stands where the sound is heard.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    // Compared with the listener's volume and not with a number, so a slider that shows something
    // other than what is heard fails.
    EXPECT_FLOAT_EQ(m.masterVolume->value(), AudioListener::volume());
    EXPECT_TRUE(m.MusicOn->activeSelf());
    EXPECT_TRUE(m.SoundOn->activeSelf());
    EXPECT_TRUE(m.mobileTouchSteer->isOn());
    m.Music(0.0f);
    EXPECT_EQ(Prefs::GetFloat(Keys::Music), 0.0f);
    EXPECT_TRUE(m.MusicOff->activeSelf());
    EXPECT_FALSE(m.MusicOn->activeSelf());
    m.Music(0.5f);
    EXPECT_TRUE(m.MusicOn->activeSelf());
    m.Sound(0);
    EXPECT_EQ(Prefs::GetInt(Keys::Sound), 0);
    EXPECT_TRUE(m.SoundOff->activeSelf());
    // Nothing here calls a save, so the stored 0.3 has to come from the slider's own change event.
    m.masterVolume->setValue(0.3f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::MasterVolume), 0.3f);

    // The tilt toggle, wired through its change event, settles without looping.
    m.mobileTiltSteer->setIsOn(true);
    // The stored type is 1 for touch, the default, and 0 for tilt. Switching one toggle on
    // switches the other off, so the checks cover the pair after both have settled.
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), 0);
    EXPECT_FALSE(m.mobileTouchSteer->isOn());
    EXPECT_TRUE(m.mobileTiltSteer->isOn());

    // Reopened, the menu shows what was chosen.
    MenuManager& again = OpenMenu();
    EXPECT_TRUE(again.mobileTiltSteer->isOn());
    EXPECT_FALSE(again.mobileTouchSteer->isOn());
    EXPECT_FLOAT_EQ(again.masterVolume->value(), 0.3f);
    EXPECT_TRUE(again.SoundOff->activeSelf());
    Prefs::SetFloat(Keys::Music, 0.3f);  // not written by the game: counts as off
    // OpenMenu hands back the manager of the menu just opened, so the checks after it go through
    // the new reference and not an earlier one.
    MenuManager& third = OpenMenu();
    EXPECT_TRUE(third.MusicOff->activeSelf());
}

// The GHOST row: shown until the player hides it, stored, and lit as stored when the panel
// opens again.
TEST_F(Settings, TheGhostRowStoresWhetherTheBestsGhostFlies) {
    MenuManager& m = OpenMenu();
    m.settingPanel->SetActive(true);
    auto toggle = [&](const char* name) -> Toggle& {
        return Deref(
            Obj(std::string("Canvas/Panels/SettingPanel/Box/GhostChoice/") + name).GetComponent<Toggle>());
    };
    EXPECT_TRUE(GhostSetting::GhostShown()) << "a first start shows the ghost";
    EXPECT_TRUE(toggle("GhostOn").isOn());
    EXPECT_FALSE(toggle("GhostOff").isOn());
    toggle("GhostOff").setIsOn(true);  // as a tap does, through its change event
    EXPECT_EQ(Prefs::GetInt(Keys::ReplayGhost), 0);
    EXPECT_FALSE(GhostSetting::GhostShown());
    EXPECT_FALSE(toggle("GhostOn").isOn());

    MenuManager& again = OpenMenu();
    again.settingPanel->SetActive(true);
    EXPECT_TRUE(toggle("GhostOff").isOn());
    EXPECT_FALSE(toggle("GhostOn").isOn());
    toggle("GhostOn").setIsOn(true);
    EXPECT_EQ(Prefs::GetInt(Keys::ReplayGhost), 1);
    EXPECT_TRUE(toggle("GhostOn").isOn());
}

TEST_F(Settings, ShareLinkAndQuit) {
    MenuManager& m = OpenMenu();
    // The list of started activities is shared, so it is emptied first to make the count of 1 mean
    // this share alone.
    Activity::Current().ClearForTests();
    m.ShareText("Come and fly!");
    ASSERT_EQ(Activity::Current().started().size(), 1u);
    const Intent& sent = Activity::Current().started()[0];
    EXPECT_EQ(sent.getAction(), Intent::ACTION_SEND);
    EXPECT_EQ(sent.getType(), "text/plain");
    EXPECT_EQ(sent.getStringExtra(Intent::EXTRA_SUBJECT), "Tolvara");
    EXPECT_EQ(sent.getStringExtra(Intent::EXTRA_TEXT), "Come and fly!");

    // Without a network the link is not opened at all. The full list is compared at the end, which
    // shows that the call made offline was not queued for later.
    Application::SetReachability(NetworkReachability::NotReachable);
    m.ToMoreGames("https://tolvara.example/games");
    EXPECT_TRUE(Application::openedUrls().empty());
    Application::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    m.ToMoreGames("https://tolvara.example/games");
    // An address with the file scheme is refused even with a network, so the list still holds just
    // the https one.
    m.ToMoreGames("file:///etc/passwd");
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://tolvara.example/games"});
    Application::SetReachability(std::nullopt);

    m.Quit();
    EXPECT_TRUE(Application::quitRequested());
}

// A hint put away with GOT IT stays away: for the rest of the run and after a restart, while
// the hints not yet put away still show.
TEST_F(Settings, HintsPutAwayStayAway) {
    MenuManager& m = OpenMenu();
    ASSERT_TRUE(Shown(m.tutorialPanelMain));
    Deref(Obj("Canvas/Tutorials/TutorialMain/GotIt").GetComponent<Button>()).onClick.Invoke();
    EXPECT_FALSE(Shown(m.tutorialPanelMain));
    EXPECT_EQ(Prefs::GetInt("TutorialMainDismissed"), 1);
    m.state = State_enum::Mode;
    m.UpdateUI();
    EXPECT_TRUE(Shown(m.tutorialPanelMode)) << "the other hints are still to be read";
    m.state = State_enum::Main;
    m.UpdateUI();
    EXPECT_FALSE(Shown(m.tutorialPanelMain));

    MenuManager& again = OpenMenu();
    EXPECT_FALSE(Shown(again.tutorialPanelMain)) << "after a restart too";
    Daily().DailyReward_Cancel_Btn_Click();
    EXPECT_FALSE(Shown(again.tutorialPanelMain)) << "nor when the daily reward closes";
    again.state = State_enum::Vehicle;
    again.UpdateUI();
    EXPECT_TRUE(Shown(again.tutorialPanelGarrage));
}

using DailyReward = MenuFixture;

TEST_F(DailyReward, DueTwentyFourHoursAfterTheLastClaim) {
    struct Case {
        const char* now;
        bool due;
    } cases[] = {
        {"2026-12-24 19:59:59", false}, {"2026-12-24 20:00:00", true}, {"2026-12-29 08:00:00", true}};
    for (auto& c : cases) {
        SetUp();
        ReturningPlayer();
        Prefs::SetInt(Keys::FTime, 1);
        Prefs::SetInt(Keys::ClaimRewardDB, 2);
        Prefs::SetString(Keys::PlayDate, DateText::Format(*Clock::ParseIso("2026-12-23 20:00:00")));
        OpenMenu(c.now);
        Wait(1.1);
        EXPECT_EQ(Daily().DailyRewradPanel->activeSelf(), c.due) << c.now;
        if (c.due) {
            EXPECT_TRUE(Shown("Canvas/DailyReward/Box/Days/Day 3/Blink"));
        }
    }
}

TEST_F(DailyReward, ClaimingPaysTheDayAndTheSeventhWrapsToDayOne) {
    ReturningPlayer();
    Prefs::SetInt(Keys::FTime, 1);
    Prefs::SetInt(Keys::ClaimRewardDB, 6);
    Prefs::SetString(Keys::PlayDate, "2026-12-20 10:00:00");
    OpenMenu("2026-12-23 20:00:00");
    Wait(1.1);
    DailyRewardCheck& d = Daily();
    ASSERT_TRUE(d.DailyRewradPanel->activeSelf());
    int before = PlayerData::currency;
    d.DailyReward_Claim_Btn_Click();
    EXPECT_EQ(PlayerData::currency, before + d.reward[6]);
    EXPECT_EQ(d.rewardText->text, "YOU EARNED " + std::to_string(d.reward[6]) + " COINS");
    EXPECT_EQ(Menu().playerCurrency->text, "1,000");  // day 7 pays 1000
    EXPECT_EQ(Prefs::GetInt(Keys::ClaimRewardDB), 0);
    EXPECT_EQ(Prefs::GetString(Keys::PlayDate), "2026-12-23 20:00:00");  // the time of the due-check
    // The message stays long enough to be read, then the panel closes by itself.
    Wait(1.3);
    EXPECT_TRUE(d.DailyRewradPanel->activeSelf());
    EXPECT_EQ(d.rewardText->text, "YOU EARNED " + std::to_string(d.reward[6]) + " COINS");
    Wait(0.4);
    EXPECT_FALSE(d.DailyRewradPanel->activeSelf());

    // A day later: day 1 again, only day 1 green.
    OpenMenu("2026-12-24 20:00:05");
    Wait(1.1);
    ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
    for (int day = 1; day <= 7; ++day) {
        std::string tile = "Canvas/DailyReward/Box/Days/Day " + std::to_string(day);
        EXPECT_EQ(Deref(Obj(tile).GetComponent<Image>()).color == DailyRewardCheck::kPaidColor, day == 1)
            << tile;
        EXPECT_EQ(Shown(tile + "/Blink"), day == 1) << tile;
    }
}

TEST_F(DailyReward, FirstClaimAndCancelBeforeIt) {
    MenuManager& m = OpenMenu("2026-12-23 20:00:00");
    EXPECT_EQ(Prefs::GetString(Keys::PlayDate), "12/23/2026 08:00:00");
    EXPECT_TRUE(Shown(m.tutorialPanelMain));
    Wait(1.1);
    EXPECT_FALSE(Shown(m.tutorialPanelMain)) << "no hint under the daily reward";
    Daily().DailyReward_Cancel_Btn_Click();
    EXPECT_TRUE(Shown(m.tutorialPanelMain)) << "the hint is back once the panel has gone";
    EXPECT_FALSE(Daily().DailyRewradPanel->activeSelf());
    // Cancelling records no claim, so the next opening still treats the player as one who has not
    // claimed and offers day 1 again.
    EXPECT_EQ(Prefs::GetInt(Keys::FTime), 0);
    // Back at the menu an hour later: the panel again, the reference time moved on.
    OpenMenu("2026-12-23 21:00:00");
    EXPECT_EQ(Prefs::GetString(Keys::PlayDate), "12/23/2026 09:00:00");
    Wait(1.1);
    ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
    Daily().DailyReward_Claim_Btn_Click();
    EXPECT_EQ(PlayerData::currency, Daily().reward[0]);
    EXPECT_EQ(Prefs::GetInt(Keys::ClaimRewardDB), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::FTime), 1);
    // A tap takes the message away before its time.
    Frames(2);
    ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
    // Press and release each get their own BeginFrame and Step, so the game sees them in separate
    // frames as one complete tap.
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, true);
    engine_->Step(kFrame);
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, false);
    engine_->Step(kFrame);
    EXPECT_FALSE(Daily().DailyRewradPanel->activeSelf());
    // The tap lands while the message is showing and must close the panel without claiming a
    // second time.
    EXPECT_EQ(PlayerData::currency, Daily().reward[0]) << "paid once";
}

// A stored date that does not parse would keep the reward away for good: it is repaired as
// before a first claim (due now, and again at every start until claimed), with one warning.
TEST_F(DailyReward, UnreadableDateIsRepairedAsBeforeAFirstClaim) {
    for (const char* damaged : {"last tuesday", "", "12/2x/2026 08:00:00", "13/45/2026 99:61:00"}) {
        SCOPED_TRACE(damaged);
        SetUp();
        ReturningPlayer();
        Prefs::SetInt(Keys::FTime, 1);
        Prefs::SetInt(Keys::ClaimRewardDB, 3);
        Prefs::SetString(Keys::PlayDate, damaged);
        OpenMenu("2026-12-23 20:00:00");
        EXPECT_EQ(Log::Count("Stored \"PlayDate\" is \"" + std::string(damaged) + "\", which is not a date"),
                  1);
        EXPECT_EQ(Prefs::GetString(Keys::PlayDate), "12/23/2026 08:00:00") << "a date that reads";
        EXPECT_EQ(Prefs::GetInt(Keys::FTime), 0);
        EXPECT_EQ(Daily().rewardText->text, "CLAIM YOUR REWARD");
        Wait(1.1);
        ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
        EXPECT_TRUE(Shown("Canvas/DailyReward/Box/Days/Day 4/Blink")) << "the week goes on where it was";
        Daily().DailyReward_Cancel_Btn_Click();
        // Not claimed: the panel comes back at the next start, as before a first claim.
        Log::Clear();
        OpenMenu("2026-12-23 21:00:00");
        Wait(1.1);
        ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
        EXPECT_EQ(Log::Count("PlayDate"), 0) << "repaired once";
        Daily().DailyReward_Claim_Btn_Click();
        EXPECT_EQ(PlayerData::currency, Daily().reward[3]);
        EXPECT_EQ(Prefs::GetInt(Keys::ClaimRewardDB), 4);
        EXPECT_EQ(Prefs::GetInt(Keys::FTime), 1);
    }
}

// A claim cannot lie ahead: a date later than now (a damaged digit) would hold the reward back
// until then; it is set to now, so the reward is due a day later.
TEST_F(DailyReward, DateAheadOfNowIsRepairedToNow) {
    ReturningPlayer();
    Prefs::SetInt(Keys::FTime, 1);
    Prefs::SetString(Keys::PlayDate, "2036-12-23 20:00:00");
    OpenMenu("2026-12-23 20:00:00");
    EXPECT_EQ(Log::Count("Stored \"PlayDate\" is \"2036-12-23 20:00:00\", later than now"), 1);
    EXPECT_EQ(Prefs::GetString(Keys::PlayDate), "2026-12-23 20:00:00");
    Wait(1.1);
    EXPECT_FALSE(Daily().DailyRewradPanel->activeSelf());
    OpenMenu("2026-12-24 20:00:01");
    Wait(1.1);
    EXPECT_TRUE(Daily().DailyRewradPanel->activeSelf());
}

// A stored day outside the week would pay nothing and count on (below 0 for ever): the week
// starts again at day 1, with one warning, and day 1 is paid.
TEST_F(DailyReward, DayOutsideTheWeekStartsTheWeekAgain) {
    for (int stored : {-3, 9}) {
        SCOPED_TRACE(stored);
        SetUp();
        ReturningPlayer();
        Prefs::SetInt(Keys::FTime, 1);
        Prefs::SetInt(Keys::ClaimRewardDB, stored);
        Prefs::SetString(Keys::PlayDate, "2026-12-20 10:00:00");
        OpenMenu("2026-12-23 20:00:00");
        Wait(1.1);
        ASSERT_TRUE(Daily().DailyRewradPanel->activeSelf());
        EXPECT_TRUE(Shown("Canvas/DailyReward/Box/Days/Day 1/Blink"));
        Daily().DailyReward_Claim_Btn_Click();
        EXPECT_EQ(PlayerData::currency, Daily().reward[0]);
        EXPECT_EQ(Prefs::GetInt(Keys::ClaimRewardDB), 1);
        EXPECT_EQ(Log::Count("Stored \"ClaimRewardDB\" is " + std::to_string(stored)), 1) << "one warning";
    }
}

using OrbitCam = MenuFixture;

TEST_F(OrbitCam, DragKeepsTurningThenSettlesWithinLimits) {
    MenuManager& m = OpenMenu();
    m.ToHanger();
    SmoothOrbitCam& cam = *m.orbit;
    // The automatic turn would also raise the yaw and hide whether the drag did anything, so it is
    // off for this test.
    cam.enableAutomaticOrbiting = false;
    Frames(2);
    float yaw0 = cam.yaw();
    // One frame of dragging to the right.
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, true);
    engine_->input().mousePosition = engine_->input().mousePosition + Vector2{100, 0};
    engine_->Step(kFrame);
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, false);
    engine_->Step(kFrame);
    float yaw1 = cam.yaw();
    // The button is up during these frames, so any further rise in yaw comes from the turn
    // carrying on after release.
    Frames(10);
    float yaw2 = cam.yaw();
    EXPECT_GT(yaw1, yaw0);
    EXPECT_GT(yaw2, yaw1);  // still turning after the drag
    Wait(5);
    float yaw3 = cam.yaw();
    Frames(10);
    EXPECT_NEAR(cam.yaw(), yaw3, 0.01f);  // and then it stops

    // A long drag down never pitches below the lower limit.
    for (int i = 0; i < 60; ++i) {
        // The button stays down for 60 frames of 200 pixels each, 12,000 in all, far more than
        // needed to reach a pitch limit, so the limits are checked under a steady push.
        engine_->input().BeginFrame();
        engine_->input().SetMouseButton(0, true);
        engine_->input().mousePosition = engine_->input().mousePosition + Vector2{0, 200};
        engine_->Step(kFrame);
    }
    EXPECT_GE(cam.pitch(), cam.yMinLimit);
    EXPECT_LE(cam.pitch(), cam.yMaxLimit);
    // The camera stays on its sphere around the target.
    Wait(3);
    float dist = Vector3::Distance(cam.transform().position(), cam.target->position());
    // The tolerance of 0.2 leaves room for smoothing that has not quite finished.
    EXPECT_NEAR(dist, cam.distance, 0.2f);
}

TEST_F(OrbitCam, TheGarageTurntableTurnsForMinutesAndADragAlwaysTurnsIt) {
    ReturningPlayer();
    MenuManager& m = OpenMenu();
    m.ToHanger();
    SmoothOrbitCam& cam = *m.orbit;
    float last = cam.yaw();
    for (int minute = 1; minute <= 3; ++minute) {
        Wait(60);
        // More than 60 degrees a minute is over one degree a second on average. The comparison
        // relies on a yaw that keeps counting up and does not wrap at 360.
        EXPECT_GT(cam.yaw(), last + 60.0f) << "still turning in minute " << minute;
        last = cam.yaw();
    }
    // Left and come back to: it goes on from where it was.
    PressBack();
    m.ToHanger();
    Wait(5);
    // last was read before leaving the garage, so a view reset to its starting angle on return
    // would fail here.
    EXPECT_GT(cam.yaw(), last);
    // A drag against the turn still turns the view back.
    float before = cam.yaw();
    for (int i = 0; i < 10; ++i) {
        engine_->input().BeginFrame();
        engine_->input().SetMouseButton(0, true);
        engine_->input().mousePosition = engine_->input().mousePosition + Vector2{-100, 0};
        engine_->Step(kFrame);
    }
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, false);
    engine_->Step(kFrame);
    Frames(10);
    // The automatic turn is still on and raises the yaw, so a drop of more than 10 degrees can
    // only come from the drag overcoming it.
    EXPECT_LT(cam.yaw(), before - 10.0f);
}

}  // namespace
}  // namespace tv
