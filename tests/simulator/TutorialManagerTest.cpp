/*
 * Runs the tutorial through simulated taps and checks what each one leaves on screen. The scene is
 * the fixture's level with a tutorial object added in JSON, its step count chosen by the test.
 * Opening it shows the first step, each tap moves to the next, and the tap on the last step ends
 * the tutorial and brings in the play panel.
 */
#include <gtest/gtest.h>

#include "simulator/GamePlayFixture.h"
#include "simulator/TutorialManager.h"

namespace tv::test {
namespace {

class TutorialManagerTest : public GamePlayFixture {
  protected:
    // A tutorial of `steps` steps on the fixture's level, markers at x = 100, 200, ...
    Json WithTutorial(int steps) {
        Json scene = GamePlayScene();
        Json markers = Json::array(), list = Json::array(), controls = Json::array();
        for (int k = 0; k < steps; ++k) {
            // The step list and the control list are matched by index, so both get one entry per
            // k. For k = 2 the marker M2 stands at x = 300, turned 60 degrees about z, with the
            // text "Step 3".
            std::string m = "M" + std::to_string(k), c = "C" + std::to_string(k);
            markers.push_back(
                {{"name", m}, {"position", {100 * (k + 1), 50, 0}}, {"rotation", {0, 0, 30 * k}}});
            markers.push_back({{"name", c}});
            list.push_back({{"arrowPos", "Tutorial/" + m}, {"info", "Step " + std::to_string(k + 1)}});
            controls.push_back("Tutorial/" + c);
        }
        markers.push_back({{"name", "Arrow"}});
        markers.push_back({{"name", "Text"}, {"components", {{{"type", "Text"}}}}});
        // The markers become children of this object, which is why the paths above begin with
        // "Tutorial/".
        scene["objects"].push_back({{"name", "Tutorial"},
                                    {"components",
                                     {{{"type", "TutorialManager"},
                                       {"tutorialManager", list},
                                       {"controls", controls},
                                       {"tutorialArrows", "Tutorial/Arrow"},
                                       {"tutorialText", "Tutorial/Text"},
                                       {"manager", "GameManager"}}}},
                                    {"children", markers}});
        return scene;
    }
    // One press and one release, each in a frame of its own, so that two taps in a row count as
    // two presses.
    void Tap() {
        engine_->input().BeginFrame();
        engine_->input().SetMouseButton(0, true);
        engine_->Step(kFrame);
        engine_->input().BeginFrame();
        engine_->input().SetMouseButton(0, false);
        engine_->Step(kFrame);
    }
};

TEST_F(TutorialManagerTest, ThreeStepsThreeTaps) {
    Open(2, 0, WithTutorial(3));
    auto& tutorial = Deref(Obj("Tutorial").GetComponent<TutorialManager>());
    // Cleared after opening, so the 1 expected at the end must have been written when the tutorial
    // finished.
    Prefs::SetInt(Keys::FirstTime, 0);
    EXPECT_EQ(TextOf("Tutorial/Text"), "Step 1");
    EXPECT_EQ(Obj("Tutorial/Arrow").transform().position(), Obj("Tutorial/M0").transform().position());
    EXPECT_TRUE(Shown("Tutorial/C0"));
    EXPECT_FALSE(Shown("Tutorial/C1"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel"));

    Tap();
    // Counted from zero: step 1 is the one whose text reads "Step 2".
    EXPECT_EQ(tutorial.currentStep(), 1);
    EXPECT_EQ(TextOf("Tutorial/Text"), "Step 2");
    EXPECT_EQ(Obj("Tutorial/Arrow").transform().position(), Obj("Tutorial/M1").transform().position());
    EXPECT_TRUE(Shown("Tutorial/C1"));
    Tap();
    EXPECT_TRUE(Shown("Tutorial/C2"));
    EXPECT_TRUE(Shown("Tutorial/C0")) << "earlier controls stay";
    // Compared by angle with a small tolerance. M2 is turned by 60 degrees, so an arrow still
    // turned like M0 or M1 would fail.
    EXPECT_NEAR(Quaternion::Angle(Obj("Tutorial/Arrow").transform().rotation(),
                                  Obj("Tutorial/M2").transform().rotation()),
                0.0f, 0.01f);
    // Two taps have only reached the third step; leaving it takes a tap as well.
    EXPECT_FALSE(Shown("Canvas/PlayPanel"));
    Tap();
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_EQ(Prefs::GetInt(Keys::FirstTime), 1);
    EXPECT_FALSE(tutorial.enabled());
    EXPECT_FALSE(Shown("Tutorial/Text")) << "its line leaves with it";
    EXPECT_FALSE(Shown("Tutorial/Arrow"));
    EXPECT_TRUE(Shown("Tutorial/C2")) << "the controls it brought in stay";
}

TEST_F(TutorialManagerTest, OneStepEndsOnTheFirstTap) {
    Open(2, 0, WithTutorial(1));
    // The first step is also the last here, so this tap must end the tutorial and not move on to
    // index 1, which the lists do not have.
    Tap();
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_FALSE(Obj("Tutorial").GetComponent<TutorialManager>()->enabled());
}

}  // namespace
}  // namespace tv::test
