// Real frames and logical frames: the window and scripted runs hand the engine real frame
// times, and the game plays in logical frames of a fixed length whatever they are. What is
// played must not depend on the frame rate; presses must reach exactly one logical frame
// as "down"; drawing shows what moved at its place between the last two logical frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "platform/Engine.h"

namespace tv::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Flies a point about with every kind of timing the game uses: frame time in Update, the
// fixed step, scaled waits in a timed sequence, seeded random turns; writes a line of its
// state after every logical frame.
class Wanderer : public Behaviour {
  public:
    struct Line {
        long long frame;
        float x, y, heading, held;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line>* trace = nullptr;
    float x = 0, y = 0, heading = 1, fixedSum = 0, held = 0;

    void Start() override { StartCoroutine(Turns()); }
    void FixedUpdate() override { fixedSum += heading * Time::fixedDeltaTime(); }
    void Update() override {
        x += heading * 3.0f * Time::deltaTime();
        y += fixedSum * Time::deltaTime();
        if (Input::GetKey(KeyCode::Space)) held += Time::deltaTime();
        transform().setPosition({x, y, 0});
    }
    void LateUpdate() override { trace->push_back({Time::frameCount(), x, y, heading, held}); }

  private:
    Coroutine Turns() {
        WaitForSeconds wait{0.37f};
        for (;;) {
            co_await wait;
            heading = Random::Range(-1.0f, 1.0f);
            // Slow motion for a while now and then, as a paused or slowed level has.
            Time::setTimeScale(Random::value() < 0.2f ? 0.25f : 1.0f);
        }
    }
};

// Plays `seconds` of real time in real frames drawn by `nextFrame`, pressing Space for the
// second half; returns the trace of logical frames.
std::vector<Wanderer::Line> Play(double seconds, const std::function<double()>& nextFrame) {
    Engine engine;
    std::vector<Wanderer::Line> trace;
    engine.CreateObject("wanderer")->AddComponent<Wanderer>()->trace = &trace;
    bool pressed = false;
    for (double t = 0; t < seconds;) {
        if (!pressed && static_cast<double>(engine.frameCount()) * kStep >= seconds / 2) {
            // Pressed at a logical frame's start, as a press lands between real frames.
            engine.input().SetKey(KeyCode::Space, true);
            pressed = true;
        }
        double dt = nextFrame();
        engine.Advance(dt);
        t += dt;
    }
    return trace;
}

TEST(EngineAdvance, PlayIsTheSameAtAnyFrameRate) {
    auto fixed = Play(20.0, [] { return kStep; });
    ASSERT_GE(fixed.size(), 1190u);

    std::mt19937 dice(7);
    std::uniform_real_distribution<double> jitter(0.004, 0.06);
    for (auto [name, next] : std::vector<std::pair<const char*, std::function<double()>>>{
             {"30 fps", [] { return 1.0 / 30.0; }},
             {"144 fps", [] { return 1.0 / 144.0; }},
             {"jittered", [&] { return jitter(dice); }},
         }) {
        SCOPED_TRACE(name);
        auto other = Play(20.0, next);
        size_t n = std::min(fixed.size(), other.size());
        ASSERT_GE(n, fixed.size() - 5);
        // The press lands at a slightly different logical frame: compare up to it, and
        // what does not depend on it all the way.
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(fixed[i].frame, other[i].frame);
            ASSERT_EQ(fixed[i].x, other[i].x) << "logical frame " << fixed[i].frame;
            ASSERT_EQ(fixed[i].y, other[i].y) << "logical frame " << fixed[i].frame;
            ASSERT_EQ(fixed[i].heading, other[i].heading) << "logical frame " << fixed[i].frame;
        }
        EXPECT_NEAR(fixed[n - 1].held, other[n - 1].held, 0.06f);
    }
}

// A frame time a hair off the logical one (1/60 written as 0.0166667) plays exactly the
// frames 1/60 does, press included: nothing drifts over a long run.
TEST(EngineAdvance, AFrameTimeAHairOffPlaysTheSameFrames) {
    auto exact = Play(900.0, [] { return kStep; });
    auto hair = Play(900.0, [] { return 0.0166667; });
    ASSERT_GE(exact.size(), 54000u);
    // The real frames are counted off by a float sum: the two may end a frame apart.
    ASSERT_LE(std::max(exact.size(), hair.size()) - std::min(exact.size(), hair.size()), 1u);
    for (size_t i = 0; i < 54000 - 1; ++i) ASSERT_EQ(exact[i], hair[i]) << "logical frame " << i + 1;
}

class PressCounter : public Behaviour {
  public:
    int downs = 0, ups = 0, heldFrames = 0, frames = 0;
    void Update() override {
        ++frames;
        downs += Input::GetKeyDown(KeyCode::Return);
        ups += Input::GetKeyUp(KeyCode::Return);
        heldFrames += Input::GetKey(KeyCode::Return);
    }
};

TEST(EngineAdvance, APressReachesTheNextLogicalFrameOnceHoweverTheRealFramesFall) {
    Engine engine;
    auto* c = engine.CreateObject("counter")->AddComponent<PressCounter>();
    int fed = 0;
    engine.SetFrameInput([&](InputState&, float dt) {
        ++fed;
        EXPECT_FLOAT_EQ(dt, static_cast<float>(kStep));
    });
    engine.Advance(kStep);  // c starts
    ASSERT_EQ(c->frames, 1);

    // Real frames shorter than a logical one: the press waits for the next logical frame.
    engine.Advance(kStep * 0.25);  // the next logical frame is due: it runs, ahead of real time
    engine.input().SetKey(KeyCode::Return, true);
    EXPECT_EQ(engine.Advance(kStep * 0.25), 0);
    EXPECT_EQ(engine.Advance(kStep * 0.25), 0);
    EXPECT_EQ(c->downs, 0);
    EXPECT_EQ(engine.Advance(kStep * 0.5), 1);
    EXPECT_EQ(c->downs, 1);

    // A long real frame: several logical ones, the press and release each seen in the first.
    engine.input().SetKey(KeyCode::Return, false);
    engine.input().SetKey(KeyCode::Return, true);
    EXPECT_EQ(engine.Advance(kStep * 3), 3);
    EXPECT_EQ(c->downs, 2);
    EXPECT_EQ(c->ups, 1);
    EXPECT_EQ(c->heldFrames, 1 + 3);
    engine.input().SetKey(KeyCode::Return, false);
    engine.Advance(kStep);
    EXPECT_EQ(c->ups, 2);
    EXPECT_EQ(fed, c->frames) << "the input layer is fed once a logical frame";
}

// Moves one unit along x every logical frame.
class Slider : public Behaviour {
  public:
    void Update() override { transform().setLocalPosition(transform().localPosition() + Vector3{1, 0, 0}); }
};

TEST(EngineAdvance, DrawingShowsWhatMovedBetweenTheLastTwoLogicalFrames) {
    Engine engine;
    SceneObject* mover = engine.CreateObject("mover");
    mover->AddComponent<Slider>();
    SceneObject* rider = engine.CreateObject("rider", &mover->transform());
    rider->transform().setLocalPosition({0, 2, 0});
    SceneObject* still = engine.CreateObject("still");
    still->transform().setPosition({5, 5, 5});

    struct Seen {
        float mover, rider, still, riderY;
    };
    std::vector<Seen> seen;
    class Watcher : public EngineSystem {
      public:
        std::function<void()> onPresent;
        void Present(float) override { onPresent(); }
    };
    auto watcher = std::make_unique<Watcher>();
    watcher->onPresent = [&] {
        seen.push_back({mover->transform().drawnPosition().x, rider->transform().drawnPosition().x,
                        still->transform().drawnMatrix().MultiplyPoint(Vector3::zero()).x,
                        rider->transform().drawnPosition().y});
    };
    engine.AddSystem(std::move(watcher));

    engine.Advance(kStep);
    engine.Advance(kStep);
    ASSERT_EQ(mover->transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(seen.back().mover, 2.0f) << "real time at a logical frame: drawn where it is";

    // Half a logical frame on: the third frame has run (play leads real time), and real time
    // lies halfway between the second and the third.
    engine.Advance(kStep * 0.5);
    ASSERT_EQ(mover->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(seen.back().mover, 2.5f);
    EXPECT_FLOAT_EQ(seen.back().rider, 2.5f) << "a child goes with its parent";
    EXPECT_FLOAT_EQ(seen.back().riderY, 2.0f);
    EXPECT_FLOAT_EQ(seen.back().still, 5.0f);
    engine.Advance(kStep * 0.25);
    EXPECT_FLOAT_EQ(seen.back().mover, 2.75f);

    // Made in the last logical frame, or given a new parent in it: drawn where it is.
    SceneObject* late = nullptr;
    class Maker : public Behaviour {
      public:
        std::function<void()> once;
        void Update() override {
            if (once) once();
            once = nullptr;
        }
    };
    auto* maker = engine.CreateObject("maker")->AddComponent<Maker>();
    engine.Advance(kStep * 0.25);  // maker starts; real time is at a logical frame again
    maker->once = [&] {
        late = engine.CreateObject("late");
        late->transform().setPosition({40, 0, 0});
        still->transform().SetParent(&mover->transform(), true);
    };
    engine.Advance(kStep * 0.5);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->transform().drawnPosition().x, 40.0f);
    // The still one now rides the mover, which was drawn half a unit back.
    EXPECT_FLOAT_EQ(seen.back().still, still->transform().position().x - 0.5f);

    // Outside a drawing, and in Step's frames, the drawn pose is the pose.
    EXPECT_EQ(mover->transform().drawnPosition().x, mover->transform().position().x);
    engine.Step(kStep);
    EXPECT_FLOAT_EQ(seen.back().mover, mover->transform().position().x);
}

}  // namespace
}  // namespace tv::test
