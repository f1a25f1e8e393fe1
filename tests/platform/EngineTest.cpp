/*
 * Drives an engine by hand, one Step at a time, and compares what its components recorded with the
 * expected order and timing. Probes write their callbacks to a shared journal, which a test
 * empties before the action it wants to see and reads afterwards. Time passes only through the
 * seconds given to Step, so waits and delays are worked out as counts of 1/60 s frames. Besides
 * the frame loop, the tests cover delayed calls, coroutines, lookup, copying, deferred destruction
 * and seeded random numbers.
 */
#include <gtest/gtest.h>

#include "EngineTestTypes.h"
#include "platform/Log.h"

namespace tv::test {
namespace {

// The journal and the log are reached through global functions and outlive a test, so SetUp
// empties both. The engine is a member and therefore new for each test.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Journal().clear();
        Log::Clear();
    }
    Engine engine;
    const double frame = 1.0 / 60.0;

    // The label can only be set once AddComponent has returned, after Awake and OnEnable have run
    // on an active object. Clearing the journal drops those entries, along with any others not yet
    // taken, so make probes before the action under test.
    Probe* MakeProbe(const std::string& label, Transform* parent = nullptr) {
        SceneObject* o = engine.CreateObject(label, parent);
        auto* p = o->AddComponent<Probe>();
        p->label = label;
        Journal().clear();
        return p;
    }
    // Empties the journal as it reads it, so each call returns only what was recorded since the
    // last clearing.
    std::vector<std::string> Take() {
        auto j = Journal();
        Journal().clear();
        return j;
    }
};

TEST_F(EngineTest, OneFrameRunsTheCallbacksInOrder) {
    SceneObject* o = engine.CreateObject("A");
    Journal().clear();
    o->AddComponent<Probe>()->label = "p";  // Awake/OnEnable already ran under the default label
    EXPECT_EQ(Take(), (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
    engine.Step(0.02);  // exactly one fixed step
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}))
        << "FixedUpdate waits for Start";
    // With Start done in the previous frame, the fixed step now reaches the probe, ahead of
    // Update.
    engine.Step(0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    Probe* p = MakeProbe("p");
    engine.Step(frame);  // start
    Take();
    int fixed = 0;
    // The starting frame's 0.0167 s is short of a fixed step. With these 60 frames the total is
    // 1.0167 s, or 50.8 steps, so 50 is expected without sitting on a rounding edge.
    for (int i = 0; i < 60; ++i) {
        engine.Step(frame);
        for (auto& e : Take()) fixed += e == "p.FixedUpdate";
    }
    EXPECT_EQ(fixed, 50);  // one second of 0.02 s steps
    engine.setTimeScale(0.001f);
    fixed = 0;
    // About 0.0167 s is left over from the first part. Adding 0.01 s can complete one step of 0.02
    // s but not two, hence the bound of 1.
    for (int i = 0; i < 600; ++i) {
        engine.Step(frame);
        for (auto& e : Take()) fixed += e == "p.FixedUpdate";
    }
    EXPECT_LE(fixed, 1) << "ten real seconds at 0.001 are 0.01 s of game time";
    EXPECT_NEAR(engine.deltaTime(), frame * 0.001, 1e-9);
    (void)p;
}

TEST_F(EngineTest, DeltaTimeIsCappedAtAThirdOfASecond) {
    engine.Step(2.0);
    EXPECT_NEAR(engine.deltaTime(), 1.0 / 3.0, 1e-6);
}

TEST_F(EngineTest, DeactivationCallsOnDisableAndReactivationOnEnable) {
    Probe* parent = MakeProbe("parent");
    MakeProbe("child", &parent->transform());
    parent->object().SetActive(false);
    // Switching the parent reaches the child as well, parent first in both directions.
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent.OnDisable", "child.OnDisable"}));
    parent->object().SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent.OnEnable", "child.OnEnable"}));
}

TEST_F(EngineTest, InactiveObjectIsAwokenOnFirstActivation) {
    SceneObject* o = engine.CreateObject("late");
    o->SetActive(false);
    // Awake is held back while the object is inactive, so the label is already set when it runs
    // and the journal shows late.Awake, not probe.Awake.
    o->AddComponent<Probe>()->label = "late";
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

TEST_F(EngineTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    Probe* a = MakeProbe("a");
    // One handle refers to the component and one to its object; both must turn empty when the
    // object goes.
    Ref<Probe> handle = a;
    Ref<SceneObject> obj = &a->object();
    engine.Step(frame);
    Take();
    engine.Destroy(&a->object());
    EXPECT_TRUE(handle) << "still there until the frame ends";
    engine.Step(frame);
    auto seen = Take();
    // Two frames add up to 0.033 s, so a 0.02 s fixed step can fall in this one. It is dropped
    // because only the order of the ending matters here.
    std::erase(seen, "a.FixedUpdate");
    EXPECT_EQ(seen, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(obj);
    // Using an emptied handle throws instead of reaching the destroyed probe.
    EXPECT_THROW(handle->Ping(), MissingReference);
    EXPECT_EQ(engine.Find("a"), nullptr);
}

TEST_F(EngineTest, DelayedDestroyCountsScaledTime) {
    Probe* a = MakeProbe("a");
    Ref<Probe> h = a;
    engine.Destroy(&a->object(), 0.5f);
    // 29 frames are 0.483 s, still short of 0.5 s. Frame 30 lands right on the limit, so a further
    // frame leaves room for rounding.
    for (int i = 0; i < 29; ++i) engine.Step(frame);
    EXPECT_TRUE(h);
    engine.Step(frame);
    engine.Step(frame);
    EXPECT_FALSE(h);
}

TEST_F(EngineTest, DelayedCallsByNameAndCancellation) {
    Probe* a = MakeProbe("a");
    engine.Step(frame);
    Take();
    a->Invoke("Ping", 0.5f);
    a->Invoke("Ping", 1.0f);
    EXPECT_TRUE(a->IsInvoking("Ping"));
    int pings = 0;
    // 40 frames are 0.667 s, past the first call at 0.5 s but before the second at 1.0 s.
    for (int i = 0; i < 40; ++i) {
        engine.Step(frame);
        for (auto& e : Take()) pings += e == "a.Ping";
    }
    EXPECT_EQ(pings, 1);
    a->CancelInvoke("Ping");
    EXPECT_FALSE(a->IsInvoking());
    // Runs on to about 1.67 s, well past the time at which the cancelled call was due.
    for (int i = 0; i < 60; ++i) {
        engine.Step(frame);
        for (auto& e : Take()) pings += e == "a.Ping";
    }
    EXPECT_EQ(pings, 1) << "the cancelled call never comes";
}

TEST_F(EngineTest, DelayedCallsSurviveDeactivationButNotDestruction) {
    Probe* a = MakeProbe("a");
    engine.Step(frame);
    a->Invoke("Ping", 0.1f);
    a->object().SetActive(false);
    Take();
    // Ten frames are 0.167 s, enough for the 0.1 s delay to run out while the object is inactive.
    for (int i = 0; i < 10; ++i) engine.Step(frame);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Ping"), 1);
    Take();
    a->object().SetActive(true);
    a->Invoke("Ping", 0.1f);
    // The object goes at the end of the next frame, about 0.017 s in, so the call due at 0.1 s
    // finds no target.
    engine.Destroy(&a->object());
    for (int i = 0; i < 10; ++i) engine.Step(frame);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Ping"), 0);
}

TEST_F(EngineTest, UnknownDelayedCallIsAWarningNotACrash) {
    Probe* a = MakeProbe("a");
    a->Invoke("NoSuchThing", 0.0f);
    engine.Step(frame);
    EXPECT_TRUE(Log::Contains("NoSuchThing"));
}

// Never finishes by itself, so it runs until it is stopped. It holds references to the probe and
// the counter, and both must still exist whenever a Step resumes it.
Coroutine Counter(Probe& p, float wait, int& ticks) {
    for (;;) {
        co_await WaitForSeconds{wait};
        ++ticks;
        p.count++;
    }
}

TEST_F(EngineTest, TimedSequenceWaitsScaledTime) {
    Probe* a = MakeProbe("a");
    int ticks = 0;
    a->StartCoroutine(Counter(*a, 0.2f, ticks));
    // One second holds five waits of 0.2 s, or twelve frames each. If each wait took thirteen
    // frames, the count would be 4.
    for (int i = 0; i < 60; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 5);
    engine.setTimeScale(0.001f);
    for (int i = 0; i < 600; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 5) << "ten real seconds are 0.01 s of game time";
}

Coroutine Realtime(int& ticks) {
    co_await WaitForSecondsRealtime{0.5f};
    ++ticks;
}

TEST_F(EngineTest, RealtimeWaitIgnoresTimeScale) {
    Probe* a = MakeProbe("a");
    // At scale 0 game time stands still, so only the unscaled seconds given to Step can end the
    // wait: 29 frames make 0.483 s, and 32 make 0.533 s.
    engine.setTimeScale(0.0f);
    int ticks = 0;
    a->StartCoroutine(Realtime(ticks));
    for (int i = 0; i < 29; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 0);
    for (int i = 0; i < 3; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 1);
}

// Awaits the same wait object twice by reference. It must count its full time afresh on each
// await, and the caller must keep it alive until the sequence ends.
Coroutine Steps(std::vector<int>& out, WaitForSeconds& reused) {
    out.push_back(1);  // runs at once, up to the first wait
    co_await NextFrame{};
    out.push_back(2);
    co_await reused;
    out.push_back(3);
    co_await reused;
    out.push_back(4);
}

TEST_F(EngineTest, SequenceRunsToFirstWaitAtOnceAndReusesWaits) {
    Probe* a = MakeProbe("a");
    std::vector<int> out;
    WaitForSeconds tenth{0.1f};
    a->StartCoroutine(Steps(out, tenth));
    EXPECT_EQ(out, (std::vector<int>{1}));
    engine.Step(frame);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    for (int i = 0; i < 30; ++i) engine.Step(frame);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(EngineTest, SequencesStopOnDeactivationAndStopAll) {
    Probe* a = MakeProbe("a");
    int ticks = 0;
    a->StartCoroutine(Counter(*a, 0.1f, ticks));
    // Seven frames are 0.117 s, past the first tick at 0.1 s and well before the second at 0.2 s.
    for (int i = 0; i < 7; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 1);
    // No frame runs between off and on, so the sequence must be ended by the deactivation itself,
    // not by a later Step noticing an inactive object.
    a->object().SetActive(false);
    a->object().SetActive(true);
    for (int i = 0; i < 30; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 1) << "deactivation ends the sequence for good";
    auto id = a->StartCoroutine(Counter(*a, 0.1f, ticks));
    EXPECT_TRUE(id);
    // Stops this one sequence by the id it was started with, before its first wait is over, so the
    // count stays at 1.
    a->StopCoroutine(id);
    for (int i = 0; i < 30; ++i) engine.Step(frame);
    EXPECT_EQ(ticks, 1);
}

Coroutine StopsItself(Probe& p, int& after) {
    co_await NextFrame{};
    p.StopAllCoroutines();  // from inside: the sequence ends at its next wait
    ++after;
    co_await NextFrame{};
    ++after;
}

TEST_F(EngineTest, SequenceStoppingItselfEndsAtItsNextWait) {
    Probe* a = MakeProbe("a");
    int after = 0;
    a->StartCoroutine(StopsItself(*a, after));
    for (int i = 0; i < 5; ++i) engine.Step(frame);
    // The first increment follows the stop but comes before the next wait, so it still runs; the
    // second is never reached.
    EXPECT_EQ(after, 1);
}

Coroutine Throws(Probe& p) {
    co_await NextFrame{};
    p.other->SetActive(false);  // not assigned
}

TEST_F(EngineTest, MissingReferenceAbortsTheHandlerAndIsLogged) {
    Probe* a = MakeProbe("a");
    a->StartCoroutine(Throws(*a));
    // The exception thrown inside the sequence must not escape from Step, or the test would fail
    // here. It shows up in the log instead.
    engine.Step(frame);
    engine.Step(frame);
    EXPECT_TRUE(Log::Contains("MissingReference"));
}

TEST_F(EngineTest, FindingSeesActiveObjectsOnly) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* child = engine.CreateObject("Child", &root->transform());
    child->tag = "Player";
    child->AddComponent<Probe>();
    EXPECT_EQ(engine.Find("Child"), child);
    EXPECT_EQ(engine.Find("Root/Child"), child);
    EXPECT_EQ(engine.FindWithTag("Player"), child);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), child->GetComponent<Probe>());
    // The child's own switch stays on; an inactive parent is enough to hide it from all three
    // searches.
    root->SetActive(false);
    EXPECT_EQ(engine.Find("Child"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(engine.FindByPath("Root/Child"), child) << "references reach inactive objects";
}

TEST_F(EngineTest, FindingByTagFollowsEveryChangeOfTagAndKeepsCreationOrder) {
    SceneObject* first = engine.CreateObject("first");
    SceneObject* second = engine.CreateObject("second");
    first->tag = "Ring";
    second->tag = "Ring";
    EXPECT_EQ(engine.FindWithTag("Ring"), first);
    // No Step runs between these changes, so a plain assignment to tag must affect the next search
    // at once.
    first->tag = "Coin";
    EXPECT_EQ(engine.FindWithTag("Ring"), second);
    EXPECT_EQ(engine.FindWithTag("Coin"), first);
    first->tag = std::string("Ring");  // back again: still found first, as it was made first
    EXPECT_EQ(engine.FindObjectsWithTag("Ring"), (std::vector<SceneObject*>{first, second}));
    EXPECT_TRUE(engine.FindObjectsWithTag("Coin").empty());
    EXPECT_EQ(engine.FindWithTag("NeverUsed"), nullptr);

    // A copy carries its tag in with it; a destroyed object is no longer found.
    SceneObject* copy = engine.Instantiate(*second);
    EXPECT_EQ(copy->tag, "Ring");
    engine.Destroy(first);
    engine.Step(1.0 / 60.0);
    // The destroyed object leaves the results once the frame has ended, and the copy comes after
    // the object it was made from.
    EXPECT_EQ(engine.FindObjectsWithTag("Ring"), (std::vector<SceneObject*>{second, copy}));
    copy->tag = second->tag;  // the same text: no change
    second->tag = "Untagged";
    EXPECT_EQ(engine.FindWithTag("Ring"), copy);
    EXPECT_TRUE(copy->CompareTag("Ring"));
    EXPECT_FALSE(second->CompareTag("Ring"));
}

TEST_F(EngineTest, CopiesRemapInternalReferencesAndKeepOuterOnes) {
    SceneObject* outside = engine.CreateObject("Outside");
    SceneObject* tmpl = engine.CreateObject("Bomb");
    SceneObject* part = engine.CreateObject("Fuse", &tmpl->transform());
    auto* p = tmpl->AddComponent<Probe>();
    auto* q = part->AddComponent<Probe>();
    // Sets up the three cases to tell apart: an object inside the copied tree, a component inside
    // it, and an object outside it.
    p->other = part;
    p->partner = q;
    q->other = outside;
    p->count = 7;
    p->numbers = {1, 2, 3};
    tmpl->transform().setLocalPosition({1, 2, 3});
    Journal().clear();

    SceneObject* copy = engine.Instantiate(*tmpl, Vector3{5, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy->name, "Bomb (Clone)");
    // The position passed in replaces the template's own 1, 2, 3.
    EXPECT_EQ(copy->transform().position(), (Vector3{5, 0, 0}));
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->count, 7);
    EXPECT_EQ(cp->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cp->other.get(), &copy->transform().GetChild(0)->object())
        << "inside reference follows the copy";
    EXPECT_EQ(cp->partner.get(), copy->transform().GetChild(0)->object().GetComponent<Probe>());
    EXPECT_EQ(cp->partner->other.get(), outside) << "outside reference stays";
    // One pair for the root and one for the fuse. The labels were never set, so the entries carry
    // the default name.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"probe.Awake", "probe.OnEnable", "probe.Awake", "probe.OnEnable"}));

    tmpl->SetActive(false);
    Take();
    SceneObject* inactive = engine.Instantiate(*tmpl);
    EXPECT_FALSE(inactive->activeSelf());
    EXPECT_TRUE(Take().empty()) << "a copy of an inactive template wakes when activated";
}

TEST_F(EngineTest, SeededRandomRanges) {
    engine.Seed(42);
    bool sawMin = false;
    // Enough draws to make 0 practically certain to appear, which shows that the lower bound is
    // included.
    for (int i = 0; i < 2000; ++i) {
        int r = engine.RandomRange(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3) << "the top of an integer range is exclusive";
        sawMin |= r == 0;
        float f = engine.RandomRange(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range returns its bound, although the upper end is otherwise excluded.
    EXPECT_EQ(engine.RandomRange(5, 5), 5);
    engine.Seed(7);
    int a = engine.RandomRange(0, 1000);
    // Seeding again with the same value restarts the sequence, so the first draw repeats.
    engine.Seed(7);
    EXPECT_EQ(engine.RandomRange(0, 1000), a);
}

}  // namespace
}  // namespace tv::test
