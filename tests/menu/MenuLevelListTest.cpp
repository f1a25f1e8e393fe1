// The level lists as a player meets them: finished levels carry a tick and their best total
// (from the stored records), a list opens on the newest level, and however it is dragged or
// wheeled it stops at its ends with cards in view.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "foundation/LevelRecords.h"
#include "menu/LevelCard.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiSystem.h"

namespace tv {
namespace {

struct ListCase {
    const char* name;
    const char* panel;     // under Canvas/Panels
    const char* unlocked;  // the stored count of unlocked levels
    int levels;
    State_enum state;
};
const ListCase kLists[] = {
    {"career", "LevelPanelSimulator", "levelComplete", 30, State_enum::LevelSimulator},
    {"mini", "LevelPanelMiniMode", "UnlockLevelsMiniMode", 20, State_enum::LevelMiniMode},
};
struct Shape {
    int width, height;
};
const Shape kShapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

class MenuLevelList : public MenuFixture {
  protected:
    std::string Content(const ListCase& l) {
        return std::string("Canvas/Panels/") + l.panel + "/Viewport/Content";
    }
    Rect ScreenOf(const std::string& path) { return UiLayout::Resolve(Obj(path)).screen; }
    Rect View(const ListCase& l) { return ScreenOf(std::string("Canvas/Panels/") + l.panel + "/Viewport"); }
    Rect Card(const ListCase& l, int level) {
        return ScreenOf(Content(l) + "/Level " + std::to_string(level));
    }

    // The list reaches from one side of its viewport to the other: no empty stretch at either end.
    void ExpectFilled(const ListCase& l, const std::string& when) {
        Rect list = ScreenOf(Content(l)), view = View(l);
        EXPECT_LE(list.x, view.x + 0.5f) << l.name << " " << when << ": empty at the start";
        EXPECT_GE(list.x + list.width, view.x + view.width - 0.5f)
            << l.name << " " << when << ": empty at the end";
    }
    void Drag(Vector2 from, float dx, int frames) {
        engine_->input().BeginFrame();
        engine_->input().mousePosition = from;
        engine_->input().SetMouseButton(0, true);
        engine_->Step(kFrame);
        for (int i = 1; i <= frames; ++i) {
            engine_->input().BeginFrame();
            engine_->input().mousePosition = from + Vector2{dx * static_cast<float>(i) / frames, 0};
            engine_->Step(kFrame);
        }
        engine_->input().BeginFrame();
        engine_->input().SetMouseButton(0, false);
        engine_->Step(kFrame);
    }
};

TEST_F(MenuLevelList, FinishedLevelsShowATickAndTheirBestTotal) {
    ReturningPlayer();
    Prefs::SetInt(Keys::LevelComplete, 5);
    Prefs::SetInt(Keys::UnlockLevelsMiniMode, 3);
    LevelRecords::Record(LevelRecords::Mode::Career, 1, 245);
    LevelRecords::Record(LevelRecords::Mode::Career, 3, 1180);
    LevelRecords::Record(LevelRecords::Mode::Mini, 2, 60);
    Prefs::SetInt("BestTotal4", -7);  // never written by the game
    MenuManager& m = OpenMenu();
    struct Case {
        Ref<Button> button;
        const char* best;  // nullptr: no tick
    } cases[] = {{m.levelSimulator[0], "BEST 245"},
                 {m.levelSimulator[1], nullptr},
                 {m.levelSimulator[2], "BEST 1,180"},
                 {m.levelSimulator[3], nullptr},
                 {m.levelSimulator[29], nullptr}};
    for (auto& c : cases) {
        LevelCard& card = Deref(c.button->GetComponent<LevelCard>());
        std::string name = c.button->object().name;
        EXPECT_EQ(card.done->activeSelf(), c.best != nullptr) << name;
        EXPECT_EQ(card.best->object().activeSelf(), c.best != nullptr) << name;
        if (c.best) {
            EXPECT_EQ(card.best->text, c.best) << name;
        }
    }
    EXPECT_TRUE(Log::Contains("Stored \"BestTotal4\" is -7"));
    auto mini = [&](int level) -> LevelCard& {
        return Deref(Deref(m.levelMiniMode->GetChild(level - 1)).object().GetComponent<LevelCard>());
    };
    EXPECT_FALSE(mini(1).done->activeSelf());
    EXPECT_TRUE(mini(2).done->activeSelf());
    EXPECT_EQ(mini(2).best->text, "BEST 60");

    // A better total replaces the record, a worse one does not; the menu shows the best.
    EXPECT_TRUE(LevelRecords::Record(LevelRecords::Mode::Career, 1, 300));
    EXPECT_FALSE(LevelRecords::Record(LevelRecords::Mode::Career, 1, 120));
    m.CheckForUnlockedLevels();
    EXPECT_EQ(Deref(m.levelSimulator[0]->GetComponent<LevelCard>()).best->text, "BEST 300");
}

TEST_F(MenuLevelList, ListsOpenOnTheNewestLevelAndStopAtTheirEnds) {
    for (const Shape& shape : kShapes)
        for (const ListCase& l : kLists)
            for (int newest : {1, 2, l.levels / 2, l.levels - 1, l.levels}) {
                SetUp();
                ReturningPlayer();
                Prefs::SetInt(l.unlocked, newest);
                MenuManager& m = OpenMenu();
                engine_->input().screenWidth = shape.width;
                engine_->input().screenHeight = shape.height;
                m.state = l.state;
                m.UpdateUI();
                Frames(1);
                std::string at = fmt::format("{} {}x{} newest {}", l.name, shape.width, shape.height, newest);
                Rect view = View(l), card = Card(l, newest);
                EXPECT_GE(card.x, view.x) << at << ": the newest card is in view";
                EXPECT_LE(card.x + card.width, view.x + view.width) << at << ": the newest card is in view";
                ExpectFilled(l, at);
                // Away from the ends the newest card is in the middle.
                bool nearAnEnd = newest <= 2 || newest >= l.levels - 1;
                if (!nearAnEnd) {
                    EXPECT_NEAR(card.center().x, view.center().x, 1.0f) << at;
                }
            }
}

TEST_F(MenuLevelList, AFastDragOrAWheelNeverEmptiesTheList) {
    for (const ListCase& l : kLists) {
        SetUp();
        ReturningPlayer();
        Prefs::SetInt(l.unlocked, 4);
        MenuManager& m = OpenMenu();
        m.state = l.state;
        m.UpdateUI();
        Frames(1);
        Rect view = View(l);
        for (float dx : {-4000.0f, 4000.0f, -900.0f}) {
            Drag(view.center(), dx, 4);  // a flick: far in a few frames, so it glides on after
            ExpectFilled(l, fmt::format("just after a flick of {}", dx));
            Wait(3.0);
            ExpectFilled(l, fmt::format("after a flick of {}", dx));
        }
        ScrollRect& scroll =
            Deref(Obj(std::string("Canvas/Panels/") + l.panel + "/Viewport").GetComponent<ScrollRect>());
        for (int i = 0; i < 40; ++i) scroll.OnScroll({0, -1});
        Frames(1);
        ExpectFilled(l, "after the wheel to the end");
        EXPECT_LE(Card(l, l.levels).x + Card(l, l.levels).width, view.x + view.width + 0.5f)
            << l.name << ": the last card is in view at the end";
        for (int i = 0; i < 40; ++i) scroll.OnScroll({0, 1});
        Frames(1);
        EXPECT_NEAR(ScreenOf(Content(l)).x, view.x, 0.5f) << l.name << ": back at the first card";
    }
}

// On keys or a pad the list hands the focus to the newest level, at every shape (at 20:9 the
// level-unlock offer is nearer the middle than level 1 is), and Return flies it.
TEST_F(MenuLevelList, AKeyboardPlayerLandsOnTheNewestLevel) {
    for (const Shape& shape : kShapes)
        for (int newest : {1, 12}) {
            SetUp();
            ReturningPlayer();
            Prefs::SetInt(Keys::FirstTime, 1);
            Prefs::SetInt(Keys::LevelComplete, newest);
            MenuManager& m = OpenMenu();
            engine_->input().screenWidth = shape.width;
            engine_->input().screenHeight = shape.height;
            Daily().DailyReward_Cancel_Btn_Click();
            UiSystem& ui = engine_->System<UiSystem>();
            ui.SetFocus(&Deref(Obj("Canvas/Panels/ModePanel/CareerButton").GetComponent<Button>()));
            m.state = State_enum::Mode;
            m.UpdateUI();
            Frames(1);
            for (bool down : {true, false}) {  // Return on CAREER
                engine_->input().BeginFrame();
                engine_->input().SetKey(KeyCode::Return, down);
                engine_->Step(kFrame);
            }
            std::string at = fmt::format("{}x{} newest {}", shape.width, shape.height, newest);
            ASSERT_EQ(m.state, State_enum::LevelSimulator) << at;
            EXPECT_EQ(ui.focused(), m.levelSimulator[static_cast<size_t>(newest - 1)].get()) << at;
            for (bool down : {true, false}) {
                engine_->input().BeginFrame();
                engine_->input().SetKey(KeyCode::Return, down);
                engine_->Step(kFrame);
            }
            EXPECT_EQ(m.state, State_enum::Vehicle) << at;
            EXPECT_EQ(Prefs::GetInt(Keys::Level), newest) << at;
        }
}

}  // namespace
}  // namespace tv
