/*
 * Checks how scene files become live objects: what a good file builds, how a bad one is refused,
 * how a background load takes over from the running scene, and how animators play inside it. Each
 * test writes its JSON into a temporary asset folder, loads it by name through the fixture's
 * engine, steps frames of a sixtieth of a second and then reads the objects, the log or the
 * journal. The log, the journal and the asset folder are shared beyond one test, so the fixture
 * clears or restores them. Most waits are counted in frames, so a changed frame length changes
 * what the tests mean.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineTestTypes.h"
#include "TestComponent.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"

namespace tv::test {

// Asks for a component's destruction while its own object is being torn down.
class DestroysOnDisable : public Behaviour {
  public:
    // Makes two requests that differ in timing: the Probe beside it without a delay, and its own
    // object after half a second. When a scene change causes the teardown, both targets are going
    // away already.
    void OnDisable() override {
        if (auto* p = GetComponent<Probe>()) Destroy(p);
        Destroy(&object(), 0.5f);
    }
};
// Scene files name components by type, so the JSON of the teardown test can only use this one once
// it is registered.
TV_TEST_COMPONENT(DestroysOnDisable);

namespace {

// Each test gets a fresh engine, while the folder on disk is shared by the tests of one process
// and is not emptied between them. A test must therefore write the scenes it loads, and no test
// may write the names that others expect to be absent, such as "Missing" and "NoSuchScene".
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Lines left by an earlier test could otherwise satisfy a search of the log or take the
        // first places in the journal.
        Log::Clear();
        Journal().clear();
        // The process id keeps test programs that run at the same time out of each other's files.
        folder = std::filesystem::path(::testing::TempDir()) / ("scenes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::create_directories(folder / "templates");
        // Read before the folder is changed, since TearDown puts this value back.
        previous = Assets::Folder();
        Assets::SetFolder(folder.string());
    }
    void TearDown() override { Assets::SetFolder(previous); }
    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the next line loads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(folder / rel) << text; }
    // Input begins its frame before the engine steps. Counts of frames translate to time as n /
    // 60: 40 frames are about 0.67 s.
    void Frame() {
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
    }
    std::filesystem::path folder;
    std::string previous;
    Engine engine;
};

// Root's Probe refers to "Root/Child", which the file lists only after that Probe, so a reference
// cannot depend on its target having been read already. In "set", a plain "Probe.count" means the
// instance's own root, while "Fuse:Probe.label" names the child before the colon.
const char* kScene = R"({"objects": [
  {"name": "Root", "tag": "Player", "position": [1, 2, 3], "components": [
     {"type": "Probe", "label": "root", "count": 4, "other": "Root/Child", "partner": "Root/Child", "numbers": [1, 2]}],
   "children": [{"name": "Child", "active": false, "components": [{"type": "Probe", "label": "child"}]}]},
  {"template": "Bomb", "name": "Bomb A", "position": [9, 0, 0], "set": {"Probe.count": 11, "Fuse:Probe.label": "fuse A"}}
]})";

// Here the path "Fuse" counts from the template's root, unlike the full path "Root/Child" in the
// scene. That lets the template be placed under another name, as "Bomb A" is.
const char* kBomb = R"({"name": "Bomb", "components": [{"type": "Probe", "label": "bomb", "other": "Fuse"}],
  "children": [{"name": "Fuse", "components": [{"type": "Probe", "label": "fuse"}]}]})";

TEST_F(SceneTest, LoadsObjectsFieldsReferencesAndTemplateInstances) {
    Write("scenes/One.json", kScene);
    Write("templates/Bomb.json", kBomb);
    ASSERT_TRUE(engine.LoadScene("One"));
    EXPECT_EQ(engine.activeSceneName(), "One");
    SceneObject* root = engine.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->transform().position(), (Vector3{1, 2, 3}));
    auto* p = root->GetComponent<Probe>();
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->other->name, "Child");
    EXPECT_EQ(p->partner->label, "child");
    // The child was reached through the reference although it is inactive, so links must not
    // depend on a target being active.
    EXPECT_FALSE(p->other->activeSelf());

    SceneObject* bomb = engine.Find("Bomb A");
    ASSERT_NE(bomb, nullptr);
    auto* bp = bomb->GetComponent<Probe>();
    EXPECT_EQ(bp->count, 11);
    EXPECT_EQ(bp->label, "bomb");
    EXPECT_EQ(bp->other.get(), &bomb->transform().Find("Fuse")->object())
        << "template reference follows the copy";
    EXPECT_EQ(bp->other->GetComponent<Probe>()->label, "fuse A");
    // Creation steps in file order; the inactive child waits.
    auto& j = Journal();
    // Guards the indexing below. The name j is bound to the live journal, not to a copy, so the
    // last search also sees what Frame adds.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[0], "root.Awake");
    EXPECT_EQ(std::count(j.begin(), j.end(), "child.Awake"), 0);
    // Awake has run during the load; Start waits for the first frame.
    Frame();
    EXPECT_NE(std::find(j.begin(), j.end(), "root.Start"), j.end());
}

// The name serves as the scene's file name too, so it must be unique in the table and valid on
// disk.
struct BadCase {
    const char* name;
    const char* scene;
    const char* expect;  // in the error
};

TEST_F(SceneTest, BadFilesAreRefusedWithFileObjectAndFieldNamed) {
    Write("templates/Bomb.json", kBomb);
    // Each scene holds one fault, so the expected text can only come from that fault. Nested
    // objects are named by their path, "A/B" for the wrong kind of count. 1e999 is beyond the
    // range of a double, about 1.8e308, so it is refused while the JSON is read.
    const BadCase cases[] = {
        {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type \"Nope\""},
        {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speeed": 2}]}]})",
         "object \"A\": field \"speeed\""},
        {"WrongKind",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "four"}]}]}]})",
         "object \"A/B\": field \"count\": expected a number"},
        {"DanglingRef",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "A/Missing"}]}]})",
         "names no object: \"A/Missing\""},
        {"NoTemplate", R"({"objects": [{"template": "Nothing", "name": "X"}]})", "template \"Nothing\""},
        {"BadJson", R"({"objects": [)", "not valid JSON"},
        {"HugeNumber", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "number overflow"},
        {"NoName", R"({"objects": [{"components": []}]})", "has no \"name\""},
        {"BadOverride", R"({"objects": [{"template": "Bomb", "set": {"Probe.nothing": 1}}]})",
         "Probe has no field \"nothing\""},
    };
    for (auto& c : cases) {
        // Without this, a message from the case before could pass for this one's.
        Log::Clear();
        Write(std::string("scenes/") + c.name + ".json", c.scene);
        EXPECT_FALSE(engine.LoadScene(c.name)) << c.name;
        bool named = false;
        for (auto& l : Log::Lines())
            named |= l.text.find(c.expect) != std::string::npos && l.text.find(c.name) != std::string::npos;
        EXPECT_TRUE(named || Log::Contains(c.expect)) << c.name << ": no error line with: " << c.expect;
        EXPECT_TRUE(Log::Contains(std::string(c.name) + ".json")) << c.name << ": the file is not named";
    }
}

TEST_F(SceneTest, AFailedLoadKeepsTheCurrentScene) {
    // The two files share no object name: "Keep" can come only from the good scene and "A" only
    // from the refused one, whose fault is a fraction given for the whole number count.
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})");
    Write("scenes/Bad.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})");
    ASSERT_TRUE(engine.LoadScene("Good"));
    EXPECT_FALSE(engine.LoadScene("Bad"));
    EXPECT_NE(engine.Find("Keep"), nullptr);
    EXPECT_EQ(engine.Find("A"), nullptr) << "nothing half-loaded";
    EXPECT_EQ(engine.activeSceneName(), "Good");
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndHoldsBackActivation) {
    Write("scenes/A.json", R"({"objects": [{"name": "Old"}, {"name": "Stays"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
    ASSERT_TRUE(engine.LoadScene("A"));
    engine.DontDestroyOnLoad(engine.Find("Stays"));
    auto op = engine.LoadSceneAsync("B");
    // Must be set before the first frame, or the new scene could take over during the loop.
    op->allowSceneActivation = false;
    // Below any real progress, so a first reading of 0 passes the comparison.
    float last = -1;
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    // Progress stops at 0.9 while activation is held back and reaches 1 only with the change of
    // scene. Code that waits for 1 or for isDone would wait without end while the flag is false.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine.Find("Old"), nullptr) << "held back: the old scene is still there";
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeSceneName(), "B");
    EXPECT_EQ(engine.Find("Old"), nullptr);
    EXPECT_NE(engine.Find("New"), nullptr);
    EXPECT_NE(engine.Find("Stays"), nullptr) << "marked to survive scene changes";
}

// A pause or slow motion of one scene does not follow the player into the next: a slowed
// scene's background load still arrives (its frames count real time), and the new scene
// starts at time scale 1 however the old one left it; a failed load leaves it alone.
TEST_F(SceneTest, EverySceneStartsAtTheNormalPace) {
    Write("scenes/A.json", R"({"objects": [{"name": "Old"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
    ASSERT_TRUE(engine.LoadScene("A"));
    // Ten frames at this scale are only about 0.00017 s of game time, so the load can finish
    // within the loop only if it does not wait for scaled time.
    engine.setTimeScale(0.001f);
    auto op = engine.LoadSceneAsync("B");
    for (int i = 0; i < 10 && !op->isDone(); ++i) Frame();
    ASSERT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    // A full pause, this time left through the direct load instead of the background one.
    engine.setTimeScale(0.0f);
    ASSERT_TRUE(engine.LoadScene("A"));
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    engine.setTimeScale(0.25f);
    EXPECT_FALSE(engine.LoadScene("NoSuchScene"));
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.25f) << "no scene change, no change of pace";
}

TEST_F(SceneTest, DestructionsAskedForDuringTeardownAreDroppedSafely) {
    Write(
        "scenes/A.json",
        R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}, {"type": "DestroysOnDisable"}]}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
    ASSERT_TRUE(engine.LoadScene("A"));
    Frame();
    ASSERT_TRUE(engine.LoadScene("B"));  // the old object asks for destructions as it goes
    // 40 frames last about 0.67 s, past the half-second delay of the second request; fewer than 30
    // would end the test before it fell due.
    for (int i = 0; i < 40; ++i)
        Frame();  // the queued requests must find nothing (and touch no freed memory)
    EXPECT_NE(engine.Find("New"), nullptr);
    EXPECT_EQ(engine.Find("Old"), nullptr);
}

TEST_F(SceneTest, AsyncLoadOfAMissingSceneFailsCleanly) {
    Write("scenes/A.json", R"({"objects": [{"name": "Old"}]})");
    ASSERT_TRUE(engine.LoadScene("A"));
    auto op = engine.LoadSceneAsync("Missing");
    for (int i = 0; i < 10; ++i) Frame();
    // A failed load counts as done too, so whoever waits on isDone must also ask failed before
    // relying on the new scene.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_NE(engine.Find("Old"), nullptr);
    EXPECT_TRUE(Log::Contains("Missing.json: cannot open the file"));
}

TEST_F(SceneTest, AnimatorFollowsParametersCurvesAndEvents) {
    // A rotation key is a time followed by three angles, so Body turns about z from 0 to 30 in
    // half a second. The two transitions read the same parameter in opposite senses, "If" for true
    // and "IfNot" for false, so it alone decides the state.
    Write("scenes/Anim.json", R"({"objects": [{"name": "Plane", "components": [
        {"type": "Probe", "label": "plane"},
        {"type": "Animator", "defaultState": "Idle",
         "clips": [{"name": "idle", "length": 1, "loop": true},
                   {"name": "left", "length": 0.5, "curves": [{"path": "Body", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 30]]}],
                    "events": [{"time": 0.25, "function": "Probe.Add", "args": [5]}]}],
         "states": [{"name": "Idle", "clip": "idle"}, {"name": "Left", "clip": "left"}],
         "transitions": [{"from": "Idle", "to": "Left", "conditions": [{"parameter": "LeftTurn", "mode": "If"}]},
                         {"from": "Left", "to": "Idle", "conditions": [{"parameter": "LeftTurn", "mode": "IfNot"}]}]}],
      "children": [{"name": "Body"}]}]})");
    ASSERT_TRUE(engine.LoadScene("Anim"));
    auto* anim = engine.Find("Plane")->GetComponent<Animator>();
    auto* probe = engine.Find("Plane")->GetComponent<Probe>();
    Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetBool("LeftTurn", true);
    // About 0.67 s, longer than the 0.5 s clip, which does not loop: z must rest at the last key's
    // 30. Had the clip started again, z would be near 10.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(anim->currentState(), "Left");
    EXPECT_NEAR(engine.Find("Plane/Body")->transform().localEulerAngles().z, 30.0f, 0.01f);
    EXPECT_EQ(probe->count, 5) << "the clip's event called the operation once";
    anim->SetBool("LeftTurn", false);
    Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
}

// A clip that only moves what is seen writes no pose while nothing draws, yet its time runs
// and its events and "active" keys fire; once something draws, the pose of that moment shows.
TEST_F(SceneTest, ACullingAnimatorWritesItsPoseOnlyWhileSomethingDraws) {
    Write("scenes/Spin.json", R"({"objects": [{"name": "Coin", "components": [
        {"type": "Probe", "label": "coin"},
        {"type": "Animator", "cullingMode": "CullUpdateTransforms", "defaultState": "Spin",
         "clips": [{"name": "spin", "length": 2, "loop": true,
                    "curves": [{"path": "Disc", "property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 360, 0]]},
                               {"path": "Glint", "property": "active", "keys": [[0, 0], [0.5, 1]]}],
                    "events": [{"time": 0.5, "function": "Probe.Add", "args": [1]}]}],
         "states": [{"name": "Spin", "clip": "spin"}]}],
      "children": [{"name": "Disc"}, {"name": "Glint", "active": false}]}]})");
    ASSERT_TRUE(engine.LoadScene("Spin"));
    auto& animation = engine.System<AnimationSystem>();
    Transform& disc = engine.Find("Coin/Disc")->transform();
    // Set before the first frame, since one frame drawn would already turn the disc away from
    // identity.
    animation.SetPosesSeen(false);
    // This passes the event and the "active" key at 0.5 s but stays inside the 2 s loop, so the
    // event can fire only once.
    for (int i = 0; i < 36; ++i) Frame();  // 0.6 s of play
    EXPECT_EQ(disc.localRotation(), Quaternion::identity()) << "no pose written while nothing draws";
    EXPECT_EQ(engine.Find("Coin")->GetComponent<Probe>()->count, 1) << "the event still fired";
    EXPECT_NE(engine.FindByPath("Coin/Glint"), nullptr);
    EXPECT_TRUE(engine.FindByPath("Coin/Glint")->activeSelf()) << "the active key still applied";
    animation.SetPosesSeen(true);
    Frame();
    // The disc turns 180 degrees a second, so 37 frames give 111. A clip whose time had stood
    // still while unseen would show only 3.
    EXPECT_NEAR(disc.localEulerAngles().y, 180.0f * 37.0f / 60.0f, 0.5f) << "the pose of this moment";
    auto* always = engine.Find("Coin")->GetComponent<Animator>();
    // The mode is changed on a running animator and counts from the next frame. That frame adds 3
    // degrees, 111 to 114, well over the tolerance of 0.5, so a pose left from the frame before
    // would fail.
    always->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    animation.SetPosesSeen(false);
    Frame();
    EXPECT_NEAR(disc.localEulerAngles().y, 180.0f * 38.0f / 60.0f, 0.5f) << "one that always animates does";
}

TEST_F(SceneTest, AnAnimationEventCanCallAnotherObject) {
    // A cut-scene's last frame hands over to the level's controller elsewhere in the scene.
    Write("scenes/Cut.json", R"({"objects": [
        {"name": "Controller", "components": [{"type": "Probe"}]},
        {"name": "Cut", "components": [{"type": "Animator", "defaultState": "Play",
         "clips": [{"name": "play", "length": 0.2, "events": [
            {"time": 0.1, "function": "Probe.Add", "args": [2], "target": "Controller"},
            {"time": 0.2, "function": "Probe.Add", "args": [1], "target": "Nowhere"}]}],
         "states": [{"name": "Play", "clip": "play"}]}]}]})");
    ASSERT_TRUE(engine.LoadScene("Cut"));
    // 20 frames outlast the 0.2 s clip, so the event set exactly on its end is reached as well.
    // Its target does not exist: the log says so, and the controller's count stays at 2 instead of
    // 3.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(engine.Find("Controller")->GetComponent<Probe>()->count, 2);
    EXPECT_TRUE(Log::Contains("there is no active \"Nowhere\""));
}

}  // namespace
}  // namespace tv::test
