// Listeners of an event that change while it runs: who hears this run and who the next.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace tv {
namespace {

TEST(Event, ListenersAddedOrRemovedWhileItRunsChangeTheNextRun) {
    Event<int> e;
    std::vector<std::string> heard;
    int second = 0, late = 0;
    e.AddListener([&](int v) {
        heard.push_back("first " + std::to_string(v));
        if (v == 1) {
            e.RemoveListener(second);  // still hears this run, as the listeners were when it began
            late = e.AddListener([&](int w) { heard.push_back("late " + std::to_string(w)); });
        }
    });
    second = e.AddListener([&](int v) { heard.push_back("second " + std::to_string(v)); });
    EXPECT_EQ(e.listenerCount(), 2u);
    e.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
    EXPECT_EQ(e.listenerCount(), 2u);  // first and late
    heard.clear();
    e.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
    e.RemoveListener(late);
    heard.clear();
    e.Invoke(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 3"}));
}

TEST(Event, ARunInsideARunSeesWhatWasRemovedBeforeIt) {
    Event<> e;
    std::vector<std::string> heard;
    int b = 0, depth = 0;
    e.AddListener([&] {
        heard.push_back("a");
        if (depth++ == 0) {
            e.RemoveListener(b);
            e.Invoke();  // b was removed before this run began: it does not hear it
        }
    });
    b = e.AddListener([&] { heard.push_back("b"); });
    e.Invoke();
    // The outer run began with b: it still calls it once the inner run is over.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(e.listenerCount(), 1u);
}

TEST(Event, RemovingEveryListenerWhileItRunsEndsThemFromTheNextRun) {
    Event<> e;
    int calls = 0;
    e.AddListener([&] {
        ++calls;
        e.RemoveAllListeners();
        e.AddListener([&] { calls += 100; });  // joins after the removal: it stays
    });
    e.AddListener([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.listenerCount(), 1u);
    e.Invoke();
    EXPECT_EQ(calls, 102);
}

TEST(Event, AListenerMayDestroyTheEventItHears) {
    auto owner = std::make_unique<Event<int>>();
    int after = 0;
    owner->AddListener([&](int) { owner.reset(); });  // as a scene loaded at once frees its widgets
    owner->AddListener([&](int) { ++after; });
    owner->Invoke(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);  // the run ended with its event

    // From inside a run of the same event: both runs end.
    owner = std::make_unique<Event<int>>();
    int depth = 0;
    owner->AddListener([&](int v) {
        if (depth++ == 0)
            owner->Invoke(v + 1);
        else
            owner.reset();
    });
    owner->AddListener([&](int) { ++after; });
    owner->Invoke(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace tv
