// The frame's passes call only the behaviours on their lists. Whatever a behaviour does to
// another during a pass (switching it, its object or a parent off or on, moving it, making
// or destroying objects) must show exactly as a walk over every behaviour in order would
// see it: what comes later in the order sees the change in this pass, what came earlier
// has had its turn.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv::test {
namespace {

std::vector<std::string> journal;

class Actor : public Behaviour {
  public:
    std::string label;
    std::function<void()> onStart, onUpdate, onLate;
    void Start() override {
        journal.push_back(label + ".Start");
        if (onStart) onStart();
    }
    void Update() override {
        journal.push_back(label + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        journal.push_back(label + ".Late");
        if (onLate) onLate();
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
};

// Has no Update of its own: its instances leave the Update list on their first call.
class LateOnly : public Behaviour {
  public:
    std::string label;
    void LateUpdate() override { journal.push_back(label + ".Late"); }
};

// Adds the Update its base lacks.
class LateOnlyWithUpdate : public LateOnly {
  public:
    void Update() override { journal.push_back(label + ".Update"); }
};

class EngineFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal.clear();
        Log::Clear();
    }
    Engine engine;

    Actor* Make(const std::string& label, Transform* parent = nullptr) {
        auto* a = engine.CreateObject(label, parent)->AddComponent<Actor>();
        a->label = label;
        return a;
    }
    // Starts everything made so far, then clears the journal.
    void Settle() {
        engine.Step(1.0 / 60.0);
        journal.clear();
    }
    std::vector<std::string> Frame() {
        journal.clear();
        engine.Step(1.0 / 60.0);
        auto seen = journal;
        journal.clear();
        return seen;
    }
};

using Lines = std::vector<std::string>;

TEST_F(EngineFrameTest, SwitchingOthersDuringAPassShowsForThoseLaterInTheOrder) {
    struct Case {
        const char* what;
        std::function<void(Actor&, Actor&, Actor&)> setUp;       // before the frame
        std::function<void(Actor&, Actor&, Actor&)> inBsUpdate;  // a, b, c
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"a later one switched off is not called",
         nullptr,
         [](Actor&, Actor&, Actor& c) { c.setEnabled(false); },
         {"a.Update", "b.Update", "c.OnDisable", "a.Late", "b.Late"}},
        {"an earlier one switched off has had its Update but gets no LateUpdate",
         nullptr,
         [](Actor& a, Actor&, Actor&) { a.setEnabled(false); },
         {"a.Update", "b.Update", "a.OnDisable", "c.Update", "b.Late", "c.Late"}},
        {"a later one switched on is called in this pass",
         [](Actor&, Actor&, Actor& c) { c.setEnabled(false); },
         [](Actor&, Actor&, Actor& c) { c.setEnabled(true); },
         {"a.Update", "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"an earlier one switched on waits for LateUpdate, and the pass goes on after b",
         [](Actor& a, Actor&, Actor&) { a.setEnabled(false); },
         [](Actor& a, Actor&, Actor&) { a.setEnabled(true); },
         {"b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"switched off and on again within the pass: called once",
         nullptr,
         [](Actor&, Actor&, Actor& c) {
             c.setEnabled(false);
             c.setEnabled(true);
         },
         {"a.Update", "b.Update", "c.OnDisable", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"a later one's object switched off",
         nullptr,
         [](Actor&, Actor&, Actor& c) { c.object().SetActive(false); },
         {"a.Update", "b.Update", "c.OnDisable", "a.Late", "b.Late"}},
        {"the parent of an earlier one switched on",
         [](Actor& a, Actor&, Actor&) { a.transform().parent()->object().SetActive(false); },
         [](Actor& a, Actor&, Actor&) { a.transform().parent()->object().SetActive(true); },
         {"b.Update", "c.Update", "a.Late", "b.Late", "c.Late"}},
        {"moved under an inactive parent: hidden without OnDisable",
         nullptr,
         [](Actor&, Actor& b, Actor& c) {
             b.transform().parent()->object().SetActive(false);  // b's own parent, b keeps going
             c.transform().SetParent(b.transform().parent());
         },
         {"a.Update", "b.Update", "b.OnDisable", "a.Late"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        journal.clear();
        Engine fresh;
        auto make = [&](const std::string& label) {
            SceneObject* holder = fresh.CreateObject(label + "-holder");
            auto* a = fresh.CreateObject(label, &holder->transform())->AddComponent<Actor>();
            a->label = label;
            return a;
        };
        Actor* a = make("a");
        Actor* b = make("b");
        Actor* c = make("c");
        fresh.Step(1.0 / 60.0);  // all started
        if (k.setUp) k.setUp(*a, *b, *c);
        b->onUpdate = [&] { k.inBsUpdate(*a, *b, *c); };
        journal.clear();
        fresh.Step(1.0 / 60.0);
        EXPECT_EQ(journal, k.expected);
    }
}

TEST_F(EngineFrameTest, AnEarlierOneSwitchedOnDoesNotRepeatTheOneRunning) {
    // Several join before the running one: the pass must still go on with the next.
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* c = Make("c");
    Make("d");
    Settle();
    a->setEnabled(false);
    b->setEnabled(false);
    c->onUpdate = [&] {
        a->setEnabled(true);
        b->setEnabled(true);
    };
    EXPECT_EQ(Frame(), (Lines{"c.Update", "d.Update", "a.Late", "b.Late", "c.Late", "d.Late"}));
    c->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "c.Update", "d.Update", "a.Late", "b.Late", "c.Late",
                              "d.Late"}));
}

TEST_F(EngineFrameTest, MadeDuringAFrameStartsOnTheNextAndDestroyedRunsToTheFrameEnd) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Settle();
    Actor* born = nullptr;
    a->onUpdate = [&] {
        born = Make("born");
        engine.Destroy(&b->object());
    };
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "a.Late", "b.Late", "b.OnDisable"}))
        << "the new one waits for Start; the destroyed one finishes its frame";
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Lines{"born.Start", "a.Update", "born.Update", "a.Late", "born.Late"}));

    // Made during Start: its own Start waits for the next frame too.
    Actor* child = nullptr;
    Actor* parent = Make("parent");
    parent->onStart = [&] { child = Make("child"); };
    EXPECT_EQ(Frame(), (Lines{"parent.Start", "a.Update", "born.Update", "parent.Update", "a.Late",
                              "born.Late", "parent.Late"}));
    EXPECT_EQ(Frame(), (Lines{"child.Start", "a.Update", "born.Update", "parent.Update", "child.Update",
                              "a.Late", "born.Late", "parent.Late", "child.Late"}));
    (void)born;
    (void)child;
}

TEST_F(EngineFrameTest, AComponentDestroyedAndAnObjectSwitchedOffBeforeStartAreSkipped) {
    Make("a");
    Actor* b = Make("b");
    Settle();
    engine.Destroy(b);  // the component alone
    EXPECT_EQ(Frame(), (Lines{"a.Update", "b.Update", "a.Late", "b.Late", "b.OnDisable"}));
    EXPECT_EQ(Frame(), (Lines{"a.Update", "a.Late"}));

    Actor* late = Make("late");
    late->object().SetActive(false);  // before its first frame
    journal.clear();
    EXPECT_EQ(Frame(), (Lines{"a.Update", "a.Late"})) << "no Start while inactive";
    late->object().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"late.Start", "a.Update", "late.Update", "a.Late", "late.Late"}));
}

TEST_F(EngineFrameTest, ACallbackABaseLacksStillRunsWhereADerivedClassAddsIt) {
    auto* plain = engine.CreateObject("plain")->AddComponent<LateOnly>();
    plain->label = "plain";
    auto* full = engine.CreateObject("full")->AddComponent<LateOnlyWithUpdate>();
    full->label = "full";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), (Lines{"full.Update", "plain.Late", "full.Late"})) << "frame " << i;
    // Off and on again: still no Update for the one without, still one for the other.
    plain->setEnabled(false);
    plain->setEnabled(true);
    full->object().SetActive(false);
    full->object().SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"full.Update", "plain.Late", "full.Late"}));
}

}  // namespace
}  // namespace tv::test
