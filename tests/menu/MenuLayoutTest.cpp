// The menu's layout and looks: in every state, with the banner that state shows, at the
// phone shapes the game meets, every control on screen can be pressed and no control or
// label lies under a banner; every label on screen reads against what is behind it.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"

namespace tv {
namespace {

struct ScreenShape {
    int width, height;
    const char* name;
};
constexpr ScreenShape kShapes[] = {
    {1280, 720, "1280x720"}, {2400, 1080, "2400x1080"}, {1024, 768, "1024x768"}};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Rect& r) {
    return fmt::format("({:.0f}, {:.0f}, {:.0f} x {:.0f})", r.x, r.y, r.width, r.height);
}

class MenuLayout : public MenuWithAds {
  protected:
    // Where the banners on screen lie, in screen pixels.
    std::vector<std::pair<std::string, Rect>> Banners() {
        std::vector<std::pair<std::string, Rect>> out;
        for (const char* name : {"Banner", "Rect"}) {
            SceneObject* o = engine_->FindByPath(std::string("HouseAdScreen/") + name);
            if (o && o->activeInHierarchy()) out.emplace_back(name, UiLayout::Resolve(*o).screen);
        }
        return out;
    }

    // The part of the screen where `o` can be seen: the screen, cut by the scroll areas above it.
    Rect Visible(SceneObject& o) {
        Rect v{0, 0, static_cast<float>(engine_->input().screenWidth),
               static_cast<float>(engine_->input().screenHeight)};
        for (Transform* t = o.transform().parent(); t; t = t->parent())
            if (auto* scroll = t->object().GetComponent<ScrollRect>()) {
                Rect s = UiLayout::Resolve(scroll->viewportObject()).screen;
                float x0 = std::max(v.x, s.x), y0 = std::max(v.y, s.y);
                float x1 = std::min(v.x + v.width, s.x + s.width),
                      y1 = std::min(v.y + v.height, s.y + s.height);
                v = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
        return v;
    }

    static bool Within(SceneObject* hit, SceneObject& widget) {
        for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (&t->object() == &widget) return true;
        return false;
    }

    // Every fault of the screen as it stands: controls that cannot be pressed, and controls
    // and labels under a banner. With a panel that takes the screen (`modal`), the controls
    // that count are its own.
    std::vector<std::string> Faults(const std::string& where, const char* modal = nullptr) {
        Wait(0.8);  // the title's entry animation ends
        std::vector<std::string> faults;
        auto banners = Banners();
        UiSystem& ui = engine_->System<UiSystem>();
        SceneObject& canvas = Obj("Canvas");
        for (Selectable* s : Obj(modal ? modal : "Canvas").GetComponentsInChildren<Selectable>()) {
            SceneObject& o = s->object();
            if (!o.activeInHierarchy() || !s->IsInteractable()) continue;
            Rect r = UiLayout::Resolve(o).screen;
            if (!Visible(o).Contains(r.center())) continue;  // scrolled out of view
            std::string path = o.transform().Path();
            if (!Within(ui.Raycast(r.center()), o))
                faults.push_back(where + ": " + path + " cannot be pressed at its middle");
            for (auto& [name, b] : banners)
                if (Overlap(r, b))
                    faults.push_back(where + ": " + path + " " + Describe(r) + " lies under the " + name +
                                     " banner " + Describe(b));
        }
        for (Text* t : canvas.GetComponentsInChildren<Text>()) {
            SceneObject& o = t->object();
            if (!o.activeInHierarchy() || t->text.empty()) continue;
            Rect r = UiLayout::Resolve(o).screen;
            if (!Visible(o).Contains(r.center())) continue;
            for (auto& [name, b] : banners)
                if (Overlap(r, b))
                    faults.push_back(where + ": label \"" + t->text + "\" (" + o.transform().Path() + ") " +
                                     Describe(r) + " lies under the " + name + " banner " + Describe(b));
        }
        return faults;
    }

    // The colour a graphic is drawn with: its own times its widget's state tint.
    static Color Drawn(const Graphic& g) {
        Color t = g.stateTint();
        return {g.color.r * t.r, g.color.g * t.g, g.color.b * t.b, g.color.a * t.a};
    }
    static Color Over(Color top, Color below) {
        return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                top.b * top.a + below.b * (1 - top.a), 1};
    }
    static float Luminance(Color c) {
        auto f = [](float x) { return x <= 0.03928f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * f(c.r) + 0.7152f * f(c.g) + 0.0722f * f(c.b);
    }
    static float Contrast(Color a, Color b) {
        float la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    }

    // Every label on screen that reads at less than 4.5:1 against what is drawn behind it
    // (the images above it in the hierarchy and the siblings drawn before it, over the
    // camera's colour) and over it (a see-through sibling drawn after it tints both).
    std::vector<std::string> PaleLabels(const std::string& where) {
        Wait(0.8);
        std::vector<std::string> pale;
        Color clear = Camera::main() ? Camera::main()->backgroundColor : Color{0, 0, 0, 1};
        for (Text* t : Obj("Canvas").GetComponentsInChildren<Text>()) {
            SceneObject& o = t->object();
            if (!o.activeInHierarchy() || t->text.empty() || !t->isActiveAndEnabled()) continue;
            std::vector<Transform*> chain;
            for (Transform* p = o.transform().parent(); p; p = p->parent()) chain.push_back(p);
            Color back = clear;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                if (auto* img = (*it)->object().GetComponent<Image>(); img && img->isActiveAndEnabled())
                    back = Over(Drawn(*img), back);
            // Siblings that overlap it: drawn before, behind it; drawn after, over it.
            Rect r = UiLayout::Resolve(o).screen;
            bool after = false;
            Color front = Over(Drawn(*t), back);
            for (Transform* sib : o.transform().parent()->children()) {
                if (sib == &o.transform()) {
                    after = true;
                    front = Over(Drawn(*t), back);
                    continue;
                }
                auto* img = sib->object().GetComponent<Image>();
                if (!img || !img->isActiveAndEnabled() || !sib->object().activeInHierarchy()) continue;
                if (!UiLayout::Resolve(sib->object()).screen.Contains(r.center())) continue;
                back = Over(Drawn(*img), back);
                if (after) front = Over(Drawn(*img), front);
            }
            float c = Contrast(front, back);
            if (c < 4.5f)
                pale.push_back(fmt::format("{}: \"{}\" ({}) reads at {:.2f}:1", where, t->text,
                                           o.transform().Path(), c));
        }
        return pale;
    }

    // Enters `s` as the menu's navigation leaves the banners there: the rectangle banner on
    // the exit, settings and offer panels, the top banner everywhere else.
    void Enter(MenuManager& m, State_enum s) {
        m.ClosePromptPanel();
        m.previousState = State_enum::Main;
        m.state = s;
        if (s != State_enum::Exit && s != State_enum::Setting && s != State_enum::Reward) {
            Ads().HideRectBanner();
            Ads().showBanner();
        }
        m.UpdateUI();
    }
};

TEST_F(MenuLayout, EveryControlCanBePressedAndNothingLiesUnderABanner) {
    SettledPlayer(100);
    const std::pair<State_enum, const char*> states[] = {
        {State_enum::Main, "Main"},
        {State_enum::Exit, "Exit"},
        {State_enum::Setting, "Setting"},
        {State_enum::Mode, "Mode"},
        {State_enum::LevelSimulator, "LevelSimulator"},
        {State_enum::LevelMiniMode, "LevelMiniMode"},
        {State_enum::Vehicle, "Vehicle"},
        {State_enum::Reward, "Reward"},
    };
    std::vector<std::string> faults;
    for (const ScreenShape& shape : kShapes) {
        MenuManager& m = OpenMenuWithAds();
        engine_->input().screenWidth = shape.width;
        engine_->input().screenHeight = shape.height;
        Wait(1.0);
        ASSERT_FALSE(Banners().empty()) << "the menu shows its banner";
        for (auto& [state, name] : states) {
            Enter(m, state);
            auto f = Faults(std::string(shape.name) + " " + name);
            faults.insert(faults.end(), f.begin(), f.end());
        }
        // The panels that open over a state: the garage's prompt and the daily reward.
        Enter(m, State_enum::Vehicle);
        m.CreatePromptPanel("NOT ENOUGH CURRENCY", "You need more coins for this plane.");
        auto f = Faults(std::string(shape.name) + " Vehicle with the prompt", "Canvas/PromptPanel");
        faults.insert(faults.end(), f.begin(), f.end());
        Enter(m, State_enum::Main);
        Daily().DailyRewradPanel->SetActive(true);
        f = Faults(std::string(shape.name) + " Main with the daily reward", "Canvas/DailyReward");
        faults.insert(faults.end(), f.begin(), f.end());
        Daily().DailyRewradPanel->SetActive(false);
    }
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}

// Every dialog stands in the middle of the screen, whole, at every shape; the rectangle
// banner that comes with some of them is drawn beside it, not over it.
TEST_F(MenuLayout, DialogsAreCentredAndInsideTheScreen) {
    SettledPlayer(100);
    struct Dialog {
        const char* name;
        State_enum state;
        const char* box;
        bool rectBanner;
    } dialogs[] = {
        {"exit", State_enum::Exit, "Canvas/Panels/ExitPanel/Box", true},
        {"settings", State_enum::Setting, "Canvas/Panels/SettingPanel/Box", true},
        {"watch a video", State_enum::Reward, "Canvas/Panels/RewardedPanel/Box", true},
        {"prompt", State_enum::Vehicle, "Canvas/PromptPanel/Box", false},
        {"daily reward", State_enum::Main, "Canvas/DailyReward/Box", false},
    };
    for (const ScreenShape& shape : kShapes) {
        MenuManager& m = OpenMenuWithAds();
        engine_->input().screenWidth = shape.width;
        engine_->input().screenHeight = shape.height;
        Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        for (const Dialog& d : dialogs) {
            Enter(m, d.state);
            if (d.state == State_enum::Vehicle) m.Buy();
            if (d.state == State_enum::Main) Daily().DailyRewradPanel->SetActive(true);
            Wait(0.3);
            std::string at = std::string(shape.name) + " " + d.name;
            Rect box = UiLayout::Resolve(Obj(d.box)).screen;
            EXPECT_NEAR(box.center().x, screen.center().x, 1.0f) << at;
            EXPECT_NEAR(box.center().y, screen.center().y, 1.0f) << at;
            EXPECT_GE(box.x, 0.0f) << at;
            EXPECT_GE(box.y, 0.0f) << at;
            EXPECT_LE(box.x + box.width, screen.width) << at;
            EXPECT_LE(box.y + box.height, screen.height) << at;
            bool rectShown = false;
            for (auto& [name, b] : Banners()) {
                EXPECT_FALSE(Overlap(box, b)) << at << ": the " << name << " banner " << Describe(b)
                                              << " covers the dialog " << Describe(box);
                rectShown = rectShown || name == "Rect";
            }
            if (d.rectBanner) {
                EXPECT_TRUE(rectShown) << at << ": the rectangle banner has room beside the dialog";
            }
            if (d.state == State_enum::Main) Daily().DailyRewradPanel->SetActive(false);
        }
    }
}

// The main menu's buttons sit round the plane on its turntable, not over it: points over its
// body, tail and wings (metres from its origin, across and up as the camera sees them) stay
// clear at every screen shape.
TEST_F(MenuLayout, TheMainMenuLeavesThePlaneInView) {
    SettledPlayer(100);
    const Vector2 kOnThePlane[] = {{0, 0}, {0, -1}, {0, 1}, {0, -1.5f}, {-3, 1}, {3, 1}};
    for (const ScreenShape& shape : kShapes) {
        MenuManager& m = OpenMenuWithAds();
        engine_->input().screenWidth = shape.width;
        engine_->input().screenHeight = shape.height;
        Enter(m, State_enum::Main);
        Wait(0.8);
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        Transform& plane = Obj("GarageStage/Turntable/Plane 1").transform();
        ASSERT_TRUE(plane.object().activeInHierarchy()) << "the first plane stands on the turntable";
        for (Vector2 at : kOnThePlane) {
            Vector3 world =
                plane.position() + camera->transform().right() * at.x + camera->transform().up() * at.y;
            Vector3 p = camera->WorldToScreenPoint(world);
            ASSERT_GT(p.z, 0.0f) << "the plane is in front of the camera";
            for (Selectable* s : Obj("Canvas/Panels/MenuPanel").GetComponentsInChildren<Selectable>()) {
                if (!s->object().activeInHierarchy()) continue;
                Rect r = UiLayout::Resolve(s->object()).screen;
                EXPECT_FALSE(r.Contains({p.x, p.y}))
                    << shape.name << ": " << s->object().transform().Path() << " " << Describe(r)
                    << " covers the plane at (" << p.x << ", " << p.y << ")";
            }
        }
    }
}

TEST_F(MenuLayout, EveryLabelReadsAgainstItsBackdrop) {
    // A new player: the daily reward and the hints are on screen too.
    ReturningPlayer(100);
    Prefs::SetInt(Keys::LevelComplete, 3);
    const State_enum states[] = {State_enum::Main,    State_enum::Exit,           State_enum::Setting,
                                 State_enum::Mode,    State_enum::LevelSimulator, State_enum::LevelMiniMode,
                                 State_enum::Vehicle, State_enum::Reward,         State_enum::Loading};
    MenuManager& m = OpenMenuWithAds();
    std::vector<std::string> pale;
    for (State_enum s : states) {
        Enter(m, s);
        auto p = PaleLabels(std::string("state ") + std::to_string(static_cast<int>(s)));
        pale.insert(pale.end(), p.begin(), p.end());
    }
    Enter(m, State_enum::Vehicle);
    m.CreatePromptPanel("NOT ENOUGH CURRENCY", "You need more coins for this plane.");
    auto p = PaleLabels("the prompt");
    pale.insert(pale.end(), p.begin(), p.end());
    Enter(m, State_enum::Main);
    ASSERT_TRUE(Shown(Daily().DailyRewradPanel));
    p = PaleLabels("the daily reward");
    pale.insert(pale.end(), p.begin(), p.end());
    std::string all;
    for (auto& f : pale) all += "\n  " + f;
    EXPECT_TRUE(pale.empty()) << pale.size() << " pale labels:" << all;
}

}  // namespace
}  // namespace tv
