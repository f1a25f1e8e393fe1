// The menu's layout under its banners: in every state, with the banner that state shows,
// at the phone shapes the game meets, every control on screen can be pressed and no
// control or label lies under a banner.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace tv {
namespace {

struct ScreenShape {
    int width, height;
    const char* name;
};
constexpr ScreenShape kShapes[] = {{1920, 1080, "16:9"}, {2400, 1080, "2400x1080"}, {1440, 1080, "4:3"}};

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

// Off until the menu scene's layout is moved clear of the banners: today the settings
// panel's Back button, the SOUND and STEERING labels, the WATCH and YES buttons sit under
// the rectangle banner and the title under the top banner (the run lists each one).
TEST_F(MenuLayout, DISABLED_EveryControlCanBePressedAndNothingLiesUnderABanner) {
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

}  // namespace
}  // namespace tv
