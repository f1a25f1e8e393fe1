// Keys sent as a keyboard sends them: with no window, a press sent during a frame reaches the
// next frame's input as a press (seen by GetKeyDown there), and a release as a release.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyEvents.h"
#include "platform/Scripting.h"

namespace tv::test {
namespace {

// Counts the presses and releases of W its frames see.
class KeyWatcher : public Behaviour {
  public:
    int downs = 0, ups = 0;
    void Update() override {
        downs += Input::GetKeyDown(KeyCode::W) ? 1 : 0;
        ups += Input::GetKeyUp(KeyCode::W) ? 1 : 0;
    }
};

TEST(KeyEvents, WithNoWindowAKeySentReachesTheNextFrameAsAPress) {
    Engine engine;
    ASSERT_TRUE(engine.LoadSceneFromJson("Keys", Json{{"objects", {{{"name", "Watcher"}}}}}));
    auto* watcher = engine.FindByPath("Watcher")->AddComponent<KeyWatcher>();
    engine.Advance(1.0 / 60.0);
    ASSERT_FALSE(Scripting::keyHook()) << "no window";
    KeyEvents::Send(engine, KeyCode::W, true);
    EXPECT_FALSE(engine.input().held[static_cast<size_t>(KeyCode::W)]) << "not written into this frame";
    engine.Advance(1.0 / 60.0);
    EXPECT_EQ(watcher->downs, 1) << "the next frame sees the press";
    EXPECT_TRUE(engine.input().held[static_cast<size_t>(KeyCode::W)]);
    engine.Advance(1.0 / 60.0);
    EXPECT_EQ(watcher->downs, 1) << "once";
    KeyEvents::Send(engine, KeyCode::W, false);
    engine.Advance(1.0 / 60.0);
    EXPECT_EQ(watcher->ups, 1);
    EXPECT_FALSE(engine.input().held[static_cast<size_t>(KeyCode::W)]);
    // Pressed and let go within one frame (a tap): the next frame still sees the press.
    KeyEvents::Send(engine, KeyCode::W, true);
    KeyEvents::Send(engine, KeyCode::W, false);
    engine.Advance(1.0 / 60.0);
    EXPECT_EQ(watcher->downs, 2);
}

}  // namespace
}  // namespace tv::test
