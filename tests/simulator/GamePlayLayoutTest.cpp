// The flight display and the level's dialogs at the window shapes a player has (16:9, 20:9,
// 4:3): the dialogs centred and inside the screen, nothing on the display over anything
// else, the route marker's whole range clear of the controls, and the tutorial's pointer
// never on a control.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/PointerBinding.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"
#include "simulator/RouteMarker.h"
#include "simulator/ShippedGamePlayFixture.h"
#include "simulator/TutorialManager.h"

namespace tv::test {
namespace {

namespace layout {
// Measures the flight display, the dialogs and the tutorial's pointer as rectangles and checks how
// they lie to one another at several window sizes. Each test opens a shipped level, switches on
// what may show, and gathers the objects to check, partly through Controls. UiLayout::Resolve then
// gives each object's rectangle for a width and height passed in, so one opened level serves all
// the shapes. Overlap and Inside judge the rectangles and Show prints them in failure messages.
// Objects must be switched on before Controls runs, because it passes over inactive ones.
struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

// The rectangles must share more than a pixel on both axes. If one ends at x = 100, another
// beginning at 99 does not overlap it, but one beginning at 98 does, provided they also meet in
// height.
bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 1.0f;  // pixels: touching edges are not an overlap
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}
// Each edge may stick out by half a pixel, to allow for rounding: a left edge at -0.4 is still
// inside a screen that begins at 0, one at -0.6 is not.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
// Fractions are cut off, so a rectangle that fails by less than a pixel can look correct in the
// message.
std::string Show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}
// What a player presses on the flight display: buttons, the slider, toggles and the held
// arrow buttons.
std::vector<SceneObject*> Controls(SceneObject& root) {
    std::vector<SceneObject*> out;
    // A stack of objects still to visit, beginning with the root, which is itself listed if it
    // qualifies.
    std::vector<SceneObject*> todo{&root};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        // Leaving here also skips the children, so nothing under a hidden object is listed.
        if (!o->activeInHierarchy()) continue;
        // One test for both kinds, so an object that has both components is listed once.
        if (o->GetComponent<Selectable>() || o->GetComponent<PointerBinding>()) out.push_back(o);
        for (Transform* c : o->transform().children()) todo.push_back(&c->object());
    }
    return out;
}
}  // namespace layout

TEST_F(GamePlaySceneTest, TheDialogsAreCentredAndInsideTheScreenAtEveryWindowShape) {
    OpenShipped(3, 0);
    Wait(4.5);
    for (const char* panel : {"Canvas/PausePanel", "Canvas/FailedPanel", "Canvas/CompletePanel"}) {
        // Shown before it is measured: Controls finds nothing in a hidden panel, and the loop over
        // its controls would then pass without checking one.
        Obj(panel).SetActive(true);
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE(std::string(panel) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            Rect card = UiLayout::Resolve(Obj(std::string(panel) + "/Card"), shape.w, shape.h).screen;
            EXPECT_NEAR(card.center().x, screen.center().x, 1.0f) << layout::Show(card);
            EXPECT_NEAR(card.center().y, screen.center().y, 1.0f) << layout::Show(card);
            EXPECT_TRUE(layout::Inside(card, screen)) << layout::Show(card);
            // The controls are held to the card, which is stricter than the screen: a button
            // beside the card fails even where the window has room for it.
            for (SceneObject* control : layout::Controls(Obj(panel))) {
                Rect r = UiLayout::Resolve(*control, shape.w, shape.h).screen;
                EXPECT_TRUE(layout::Inside(r, card))
                    << control->name << " " << layout::Show(r) << " outside the card";
            }
        }
        // Hidden again, so that each dialog is measured without the one before it.
        Obj(panel).SetActive(false);
    }
}

TEST_F(GamePlaySceneTest, NothingOnTheFlightDisplayOverlapsAtEveryWindowShape) {
    Prefs::SetInt(Keys::FirstTime, 0);
    for (int level : {1, 3, 10}) {
        OpenShipped(level, 0);
        Wait(4.5);
        SceneObject& display = Obj("Canvas/PlayPanel");
        // If the display were hidden, Controls would return nothing and the buttons would go
        // unchecked.
        ASSERT_TRUE(display.activeInHierarchy());
        // Everything that can show at once: the water button and the hints too.
        for (const char* also : {"AeroPlaneControl/WaterButton", "AeroPlaneControl/SpeedHint",
                                 "AeroPlaneControl/SpeedDownHint", "AeroPlaneControl/Buttons/Left",
                                 "AeroPlaneControl/Buttons/Right", "AeroPlaneControl/Buttons/Up",
                                 "AeroPlaneControl/Buttons/Down", "AeroPlaneControl/Buttons/ChangeControl"})
            Obj(std::string("Canvas/PlayPanel/") + also).SetActive(true);
        // Gathered after the switching on above, or the hints' and arrows' objects that start
        // hidden would be missed. The list is made anew for each level because it points into that
        // level's scene.
        std::vector<SceneObject*> items = layout::Controls(display);
        // The arrow pad's backdrop holds the arrows, and nothing else.
        SceneObject& pad = Obj("Canvas/PlayPanel/AeroPlaneControl/Buttons/Backdrop");
        // The pad and the read-outs below are added by hand, since Controls takes only what can be
        // pressed.
        items.push_back(&pad);
        for (const char* readOut :
             {"AeroPlaneControl/Dial", "AeroPlaneControl/Speed", "AeroPlaneControl/SliderText",
              "AeroPlaneControl/SpeedSlider/Label", "AeroPlaneControl/SpeedHint",
              "AeroPlaneControl/SpeedDownHint", "MiniMapMarkers", "LevelCaption", "Description"})
            items.push_back(&Obj(std::string("Canvas/PlayPanel/") + readOut));
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            std::vector<Rect> rects;
            // rects[i] belongs to items[i]; the loops below use one index for both, so the two
            // lists must keep the same order.
            for (SceneObject* o : items) rects.push_back(UiLayout::Resolve(*o, shape.w, shape.h).screen);
            // Wherever the route marker goes in its box, it covers none of them.
            auto& marker = Deref(Obj("Canvas/PlayPanel/RouteMarker").GetComponent<RouteMarker>());
            // Pixels per canvas unit. Dividing the window by it gives the canvas in units, which
            // is what the marker's box is worked out in; the results are multiplied by it again
            // before they are compared with pixel rectangles.
            float scale = UiLayout::ReferenceScale(shape.w, shape.h);
            Rect box = marker.Box({0, 0, shape.w / scale, shape.h / scale});
            const float reach = 90.0f;  // the disc with its tip, canvas units from its middle
            // Puts the marker's middle at 41 places along each edge of the box, both corners
            // included; k = 10 is a quarter of the way. The marker is 180 units across, so
            // neighbouring places leave no gap between them on any edge up to 7200 units long.
            for (int k = 0; k <= 40; ++k) {
                float t = static_cast<float>(k) / 40.0f;
                for (Vector2 c : {Vector2{box.x + box.width * t, box.y},
                                  Vector2{box.x + box.width * t, box.y + box.height},
                                  Vector2{box.x, box.y + box.height * t},
                                  Vector2{box.x + box.width, box.y + box.height * t}}) {
                    // From middle to top left corner, then to pixels: with c.x = 500 and a scale
                    // of 2, the square begins at (500 - 90) * 2 = 820 and is 360 wide.
                    Rect m{(c.x - reach) * scale, (c.y - reach) * scale, 2 * reach * scale,
                           2 * reach * scale};
                    for (size_t a = 0; a < items.size(); ++a) {
                        std::string_view name = items[a]->name;
                        // Left out against the marker only; the loop over pairs below still keeps
                        // both texts clear of the other items.
                        if (name == "Description" || name == "LevelCaption") continue;  // read around it
                        EXPECT_FALSE(layout::Overlap(m, rects[a]))
                            << "the route marker at " << layout::Show(m) << " covers " << name << " "
                            << layout::Show(rects[a]);
                    }
                }
            }
            for (size_t a = 0; a < items.size(); ++a) {
                EXPECT_TRUE(layout::Inside(rects[a], screen))
                    << items[a]->name << " " << layout::Show(rects[a]);
                // Starting after a compares each pair once and no item with itself.
                for (size_t b = a + 1; b < items.size(); ++b) {
                    // A part lies on its owner by design, as the slider's label does on the
                    // slider, so pairs of ancestor and descendant are not compared.
                    if (items[a]->transform().IsChildOf(items[b]->transform()) ||
                        items[b]->transform().IsChildOf(items[a]->transform()))
                        continue;
                    // Lets the pad's siblings lie on it, as the arrows do, with the exception of
                    // ChangeControl, which shares their parent but must stay clear. Anything from
                    // elsewhere in the display, such as a speed hint, still fails if it reaches
                    // the pad.
                    bool arrowOnPad = (items[a] == &pad || items[b] == &pad) &&
                                      items[a]->transform().parent() == items[b]->transform().parent() &&
                                      std::string_view(items[a] == &pad ? items[b]->name : items[a]->name) !=
                                          "ChangeControl";
                    if (arrowOnPad) continue;
                    EXPECT_FALSE(layout::Overlap(rects[a], rects[b]))
                        << items[a]->name << " " << layout::Show(rects[a]) << " overlaps " << items[b]->name
                        << " " << layout::Show(rects[b]);
                }
            }
        }
    }
}

TEST_F(GamePlaySceneTest, TheTutorialPointerNeverSitsOnAControl) {
    Prefs::SetInt(Keys::FirstTime, 0);
    OpenShipped(1, 0);
    // Two frames only, where the other tests use Wait(4.5): the tutorial must still be at step 0
    // when the loop begins.
    Frames(2);
    const std::string kTutorial = "Canvas/PlayPanel/Tutorial";
    auto& tutorial = Deref(Obj(kTutorial).GetComponent<TutorialManager>());
    SceneObject& pointer = Obj(kTutorial + "/Pointer");
    // The arrow and speed hints and the steering buttons may show beside it.
    for (const char* also :
         {"AeroPlaneControl/Buttons/Left", "AeroPlaneControl/Buttons/Right", "AeroPlaneControl/Buttons/Up",
          "AeroPlaneControl/Buttons/Down", "AeroPlaneControl/WaterButton"})
        Obj(std::string("Canvas/PlayPanel/") + also).SetActive(true);
    for (int step = 0; step < 3; ++step) {
        // Stops the test if the tutorial is elsewhere, since the checks below would then report on
        // the wrong step.
        ASSERT_EQ(tutorial.currentStep(), step);
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            // At its largest: the pulse swells it by 15 %.
            Rect p = UiLayout::Resolve(pointer, shape.w, shape.h).screen;
            Vector3 scale = pointer.transform().localScale();
            // The rectangle was taken at whatever size the pulse had just then, so it is divided
            // by the current scale and brought to 1.15. At a scale of 1.05 a pointer 105 pixels
            // wide becomes 115. The lower limit of 0.01 prevents a division by zero.
            float grow = 1.15f / std::max(scale.x, 0.01f);
            Vector2 c = p.center();
            // Grown about its own centre, so the pointer swells equally to all sides.
            p = {c.x - p.width * grow / 2, c.y - p.height * grow / 2, p.width * grow, p.height * grow};
            // Gathered again for each step, so that it follows whatever the tutorial has shown or
            // hidden by then.
            for (SceneObject* control : layout::Controls(Obj("Canvas/PlayPanel"))) {
                Rect r = UiLayout::Resolve(*control, shape.w, shape.h).screen;
                EXPECT_FALSE(layout::Overlap(p, r)) << "on " << control->name << " " << layout::Show(r);
            }
        }
        // Moves on only after every window shape has been checked at this step.
        tutorial.Next();
    }
}

}  // namespace
}  // namespace tv::test
