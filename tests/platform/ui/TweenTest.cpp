/*
 * Checks the easing curves, the tween component built on them and the staggered pulse of a panel's
 * children. Pure functions of time are tested with exact inputs, while playback is tested by
 * stepping frames and reading what was written to scale, anchored position or group alpha. The
 * tween tests use linear easing, so the value seen is the progress itself. Tolerances on played
 * values leave room for about a frame of timing.
 */
#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PulseChildren.h"
#include "platform/ui/Tween.h"

namespace tv::test {
namespace {

// Only the input is clamped to 0..1. The output may leave that range on the way, as the BackOut
// and ElasticOut midpoints above 1 show.
TEST(EasingTest, CurvesStartAtZeroEndAtOneAndPassKnownMidpoints) {
    struct Case {
        Ease ease;
        float half;
    } cases[] = {
        {Ease::Linear, 0.5f},          {Ease::QuadIn, 0.25f},       {Ease::QuadOut, 0.75f},
        {Ease::QuadInOut, 0.5f},       {Ease::BackOut, 1.0876975f},  // overshoots
        {Ease::ElasticOut, 1.015625f},                               // 2^-5 * sin(4.25 * 2pi/3) + 1
    };
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5);
        EXPECT_NEAR(Evaluate(c.ease, -1.0f), 0.0f, 1e-6) << "clamped below";
        EXPECT_NEAR(Evaluate(c.ease, 2.0f), 1.0f, 1e-6) << "clamped above";
    }
    // The two halves mirror each other: 2 * 0.25^2 = 0.125, and 1 - 2 * 0.25^2 = 0.875.
    EXPECT_NEAR(Evaluate(Ease::QuadInOut, 0.25f), 0.125f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::QuadInOut, 0.75f), 0.875f, 1e-6);
}

class TweenTest : public UiTest {
  protected:
    Canvas* canvas = MakeCanvas();
    // Activation comes last so that a tween playing on enable already sees its kind and easing.
    // The end values and duration are still defaults at that point, so a test that needs them
    // during enable must deactivate the object again.
    Tween* MakeTween(TweenKind kind, bool playOnEnable = true) {
        RectTransform* rt = MakeRect("Title", canvas->transform(), {}, {400, 100});
        rt->object().SetActive(false);  // set up before it is enabled, as a scene file does
        auto* t = rt->object().AddComponent<Tween>();
        t->kind = kind;
        t->playOnEnable = playOnEnable;
        t->easing = Ease::Linear;
        rt->object().SetActive(true);
        return t;
    }
    void Run(double seconds) {
        // Rounded, not truncated: a quotient just below a whole number would otherwise lose a
        // frame.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) Frame();
    }
};

TEST_F(TweenTest, ScaleTweenRunsInRealTimeFiresOnceAndRestarts) {
    Tween* t = MakeTween(TweenKind::Scale, false);
    t->from = {0.5f, 0.5f, 1};
    t->to = {1, 1, 1};
    t->duration = 1.0f;
    int done = 0;
    t->onComplete.AddListener([&done] { ++done; });
    Run(0.5);
    EXPECT_EQ(t->transform().localScale(), Vector3(1, 1, 1)) << "not playing until restarted";

    engine.setTimeScale(0.0f);  // a paused game still animates its interface
    t->Restart();
    EXPECT_EQ(t->transform().localScale(), Vector3(0.5f, 0.5f, 1)) << "Restart shows the start at once";
    Run(0.5);
    EXPECT_NEAR(t->transform().localScale().x, 0.75f, 0.02f);
    // Runs half a second past the end, to show that the end value holds and completion is not
    // reported again.
    Run(1.0);
    EXPECT_EQ(t->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->playing());

    t->Restart();  // again from the start
    EXPECT_EQ(t->transform().localScale().x, 0.5f);
    Run(0.25);
    t->Restart();  // mid-way: back to the start, not continuing
    EXPECT_EQ(t->transform().localScale().x, 0.5f);
    Run(1.1);
    // Two, not three: the run cut short by Restart never reports completion.
    EXPECT_EQ(done, 2);

    t->useScaledTime = true;  // now the paused clock holds it
    t->Restart();
    Run(0.5);
    EXPECT_EQ(t->transform().localScale().x, 0.5f);
}

TEST_F(TweenTest, DelayLoopsAndPingPong) {
    Tween* t = MakeTween(TweenKind::Move, false);
    t->from = {0, 0, 0};
    t->to = {100, 50, 0};
    t->duration = 1.0f;
    t->delay = 0.5f;
    // Times include the 0.5 s delay. PingPong at 1.75 is 1.25 s in, a quarter of the way back,
    // hence 0.75. A count of 0 repeats without end, and a PingPong count covers the way out and
    // back, so one round finishes at 0.
    struct Case {
        TweenLoop loop;
        int count;
        float at, progress;
    } cases[] = {
        {TweenLoop::Once, 0, 0.25f, 0.0f},    {TweenLoop::Once, 0, 1.0f, 0.5f},
        {TweenLoop::Once, 0, 9.0f, 1.0f},     {TweenLoop::Loop, 0, 1.75f, 0.25f},
        {TweenLoop::Loop, 2, 9.0f, 1.0f},     {TweenLoop::PingPong, 0, 1.75f, 0.75f},
        {TweenLoop::PingPong, 0, 3.0f, 0.5f}, {TweenLoop::PingPong, 1, 9.0f, 0.0f},
    };
    for (auto c : cases) {
        t->loop = c.loop;
        t->loopCount = c.count;
        EXPECT_NEAR(t->ProgressAt(c.at), c.progress, 1e-5) << static_cast<int>(c.loop) << " at " << c.at;
    }
    t->loop = TweenLoop::PingPong;
    t->loopCount = 0;
    t->Seek(2.0f);  // 1.5 s in: on the way back, halfway
    auto* rt = t->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition.x, 50, 1e-3) << "moves the anchored position";
    EXPECT_NEAR(rt->anchoredPosition.y, 25, 1e-3);
}

TEST_F(TweenTest, FadeTweenFadesThePanelOnEnable) {
    Tween* t = MakeTween(TweenKind::Fade);
    auto* img = t->object().AddComponent<Image>();
    // Off again so that the next activation starts the fade with the values set below; x alone
    // carries the alpha.
    t->object().SetActive(false);
    t->from = {0, 0, 0};
    t->to = {1, 0, 0};
    t->duration = 1.0f;
    t->object().SetActive(true);  // plays on enable
    auto* group = t->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << "a fade adds the group it needs";
    Run(0.5);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    const UiDrawList& list = ui().drawList();
    // Stops the test here if nothing was drawn, since the next line indexes the first command.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list.commands[0].color.a, group->alpha, 1e-6) << "the drawn colour carries the fade";
    (void)img;
}

TEST_F(TweenTest, PulseChildrenPulsesInTurnAndRestoresOnDisable) {
    RectTransform* panel = MakeRect("Hints", canvas->transform(), {}, {400, 100});
    RectTransform* a = MakeRect("A", panel->transform(), {-100, 0}, {50, 50});
    RectTransform* b = MakeRect("B", panel->transform(), {100, 0}, {50, 50});
    // Set before the pulse is added, so that 2 is the resting scale it works from and returns to.
    b->transform().setLocalScale({2, 2, 1});
    auto* pulse = panel->object().AddComponent<PulseChildren>();
    pulse->scaleAmount = 0.2f;
    pulse->period = 1.0f;
    pulse->stagger = 0.25f;
    pulse->minAlpha = 0.5f;
    // The second child runs 0.25 s behind: at 0.5 s it is a quarter period in, at 0.5, while the
    // first is at its peak. Before its turn it stays at 0 and does not wrap into an earlier
    // period.
    EXPECT_NEAR(pulse->PulseAt(0.5f, 0), 1.0f, 1e-5);
    EXPECT_NEAR(pulse->PulseAt(0.5f, 1), 0.5f, 1e-5);
    EXPECT_NEAR(pulse->PulseAt(0.1f, 1), 0.0f, 1e-5) << "the second waits its turn";

    for (int i = 0; i < 30; ++i) Frame();  // half a period
    // At the peak A has 1 + 0.2 = 1.2 and its alpha is down to the minimum. B is at half pulse, so
    // 2 * (1 + 0.2 * 0.5) = 2.2.
    EXPECT_NEAR(a->transform().localScale().x, 1.2f, 0.01f);
    EXPECT_NEAR(b->transform().localScale().x, 2.0f * 1.1f, 0.02f) << "from its own resting scale";
    EXPECT_NEAR(a->GetComponent<CanvasGroup>()->alpha, 0.5f, 0.01f);

    // Exact comparisons: disabling in mid-pulse must put back the resting values themselves, or
    // repeated toggling would make the children drift.
    pulse->setEnabled(false);
    EXPECT_EQ(a->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(b->transform().localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(a->GetComponent<CanvasGroup>()->alpha, 1.0f);
}

}  // namespace
}  // namespace tv::test
