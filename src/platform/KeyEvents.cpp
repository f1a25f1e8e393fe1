#include "platform/KeyEvents.h"

#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scripting.h"

namespace tv {

namespace {

// With no window, the events a frame sent, handed to the input at the start of the next
// frame's interface step: a press made after the frame's input was read is seen by the next
// frame, as one from the window's queue is.
class PendingKeys final : public EngineSystem {
  public:
    explicit PendingKeys(Engine& engine) : engine_(engine) {}
    void Add(KeyCode key, bool down) { events_.emplace_back(key, down); }
    void BeforeUpdate() override {
        InputState& in = engine_.input();
        for (auto [key, down] : events_) in.SetKey(key, down);
        events_.clear();
    }
    int Order() const override { return -1000; }  // before anything reads the keys (the interface too)

  private:
    Engine& engine_;
    std::vector<std::pair<KeyCode, bool>> events_;
};

}  // namespace

void KeyEvents::Send(Engine& engine, KeyCode key, bool down) {
    if (auto& hook = Scripting::keyHook()) {
        hook(key, down);
        return;
    }
    engine.System<PendingKeys>().Add(key, down);
}

}  // namespace tv
