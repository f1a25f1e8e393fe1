// The scene format's building blocks: templates on templates, layouts, children lists,
// and the limits that keep a bad file from crashing or silently changing the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineTestTypes.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/ui/RectTransform.h"

namespace tv::test {
namespace {

// Writes small JSON scenes and templates to a temporary folder, loads them through an Engine, and
// checks either the objects that result or the error text left in the log. SetUp points the shared
// asset folder there and TearDown puts the former one back. Files refer to each other by name, so
// a template has to be written before the load that uses it. The log and the journal outlive a
// single load, so tests empty them again wherever an earlier entry could satisfy a later check.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Journal().clear();
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process share the path, so what is left there is removed before the
        // folders are made.
        folder = std::filesystem::path(::testing::TempDir()) / ("loader_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // The folders must exist before Write is called, since an ofstream creates a file but not
        // the directories above it.
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::create_directories(folder / "templates/sub");
        // Read before SetFolder replaces it; otherwise TearDown would put back the temporary
        // folder it is about to delete.
        previous = Assets::Folder();
        Assets::SetFolder(folder.string());
    }
    void TearDown() override {
        Assets::SetFolder(previous);
        std::filesystem::remove_all(folder);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is complete on
    // disk before a following load reads it. A file already there is overwritten.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(folder / rel) << text; }
    // Returns only success or failure; the reason for a failure is looked up in the log. Loads in
    // one test share the fixture's engine, which keeps the templates it has built, so a template
    // rewritten after use needs another engine to be seen.
    bool Load(const std::string& name, const std::string& text) {
        Write("scenes/" + name + ".json", text);
        return engine.LoadScene(name);
    }
    // The first error line, for messages in failed expectations.
    static std::string Errors() {
        std::string all;
        // Takes in each line the log holds, so a failed expectation prints the whole log.
        for (auto& l : Log::Lines()) all += l.text + "\n";
        return all;
    }
    std::filesystem::path folder;
    std::string previous;
    Engine engine;
};

TEST_F(SceneLoaderTest, TemplatesBuildOnTemplatesAndEachLayerOverrides) {
    Write("templates/Base.json",
          R"({"name": "Base", "components": [{"type": "Probe", "label": "base", "count": 1}],
      "children": [{"name": "Tip", "components": [{"type": "Probe", "label": "tip"}]}]})");
    // In a "set" key, the part before the colon names a child and the rest a component's field;
    // without a colon the component is on the root. Extra refers to Tip, which comes from Base, so
    // the inherited children must be there when the reference is resolved.
    Write("templates/sub/Mid.json", R"({"template": "Base", "name": "Mid", "scale": 2,
      "set": {"Probe.count": 2, "Tip:Probe.speed": 7},
      "children": [{"name": "Extra", "components": [{"type": "Probe", "label": "extra", "other": "Tip"}]}]})");
    // A adds a third layer of overrides, B takes Mid as it is, and the last object gives no name,
    // so it is found below under the template's own name.
    ASSERT_TRUE(Load("S", R"({"objects": [
      {"template": "sub/Mid", "name": "A", "set": {"Probe.label": "a", "Tip:Probe.count": 5}},
      {"template": "sub/Mid", "name": "B"},
      {"template": "Base"}]})"))
        << Errors();
    SceneObject* a = engine.Find("A");
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    EXPECT_EQ(p->label, "a");
    // Base says 1, Mid says 2 and A says nothing about it, so the nearest layer that sets the
    // field decides.
    EXPECT_EQ(p->count, 2) << "the middle layer's override";
    EXPECT_EQ(a->transform().localScale(), (Vector3{2, 2, 2}));
    auto* tip = a->transform().Find("Tip")->object().GetComponent<Probe>();
    // Two layers write to the same component here: the speed comes from Mid and the count from A.
    // Neither may wipe out the other.
    EXPECT_EQ(tip->speed, 7.0f);
    EXPECT_EQ(tip->count, 5);
    auto* extra = a->transform().Find("Extra")->object().GetComponent<Probe>();
    EXPECT_EQ(extra->other.get(), &a->transform().Find("Tip")->object()) << "references follow each copy";

    auto* b = engine.Find("B")->GetComponent<Probe>();
    EXPECT_EQ(b->label, "base");
    EXPECT_EQ(b->count, 2);
    // Neither Base nor Mid gives Tip a count, so a 5 here would mean that A's override had been
    // written into the shared template.
    EXPECT_EQ(engine.Find("B")->transform().Find("Tip")->object().GetComponent<Probe>()->count, 0)
        << "one instance's override stays on that instance";
    auto* base = engine.Find("Base")->GetComponent<Probe>();
    EXPECT_EQ(base->count, 1) << "the base is untouched by the layers above it";
}

// A file's parse is kept while its text is the same; a file rewritten in place, even to the
// same length within the file system's time step, is read anew.
TEST_F(SceneLoaderTest, AFileLoadedAgainSharesItsParseOnlyWhileItsTextIsUnchanged) {
    const std::string path = (folder / "scenes/Same.json").string();
    Write("scenes/Same.json", R"({"objects": [{"name": "Aaa"}]})");
    auto first = ReadSceneFile(path, "Same");
    ASSERT_TRUE(first->error.empty()) << first->error;
    EXPECT_EQ(ReadSceneFile(path, "Same"), first) << "the same text shares the parse";

    // The new text has the same length as the old and follows at once, so size and file time may
    // both look unchanged. Only comparing the text tells the two apart.
    Write("scenes/Same.json", R"({"objects": [{"name": "Bbb"}]})");
    ASSERT_TRUE(engine.LoadScene("Same")) << Errors();
    EXPECT_EQ(engine.Find("Aaa"), nullptr);
    EXPECT_NE(engine.Find("Bbb"), nullptr) << "the rewritten file is what loads";

    Write("templates/T.json", R"({"name": "T", "components": [{"type": "Probe", "count": 1}]})");
    ASSERT_TRUE(Load("UsesT", R"({"objects": [{"template": "T", "name": "X"}]})")) << Errors();
    Write("templates/T.json", R"({"name": "T", "components": [{"type": "Probe", "count": 2}]})");
    Engine fresh;  // templates are built once per engine, from the file as it is then
    ASSERT_TRUE(fresh.LoadScene("UsesT")) << Errors();
    // A 1 here would mean that the earlier parse of T.json, or the template the first engine built
    // from it, had been used again.
    EXPECT_EQ(fresh.Find("X")->GetComponent<Probe>()->count, 2);

    // A file that can't be read still gives a result to look into, with the reason in its error
    // field, so the test can follow the pointer without a null check.
    std::filesystem::remove(folder / "scenes/Same.json");
    EXPECT_FALSE(ReadSceneFile(path, "Same")->error.empty())
        << "a file that is gone is not served from memory";
}

// A file built straight into the scene (a level's world) is what a copy of it as a template
// would be: the same objects, names, fields, references into itself and creation steps in
// the same order; only it is not kept, so a second build reads the file again.
TEST_F(SceneLoaderTest, AFileBuiltIntoTheSceneIsWhatACopyOfItsTemplateWouldBe) {
    Write("templates/Part.json", R"({"name": "Part", "components": [{"type": "Probe", "label": "part"}]})");
    Write("templates/World.json", R"({"name": "World", "tag": "Respawn", "components": [
      {"type": "Probe", "label": "world", "other": "Gate", "count": 3}],
      "children": [{"name": "Gate", "components": [{"type": "Probe", "label": "gate", "other": "."}]},
                   {"template": "Part", "name": "P1", "position": [1, 2, 3]}]})");
    ASSERT_TRUE(Load("S", R"({"objects": []})")) << Errors();
    // Holds plain values rather than object pointers, because the two builds are different objects
    // and only their shape and order can be compared.
    struct Seen {
        std::vector<std::string> journal, names;
        bool gatePointsIn = false, worldPointsIn = false;
    };
    auto look = [&](SceneObject* root) {
        Seen s;
        // Copies the whole journal, so it must be emptied just before each build and look called
        // right after it.
        s.journal = Journal();
        for (Transform* t : root->transform().children()) s.names.push_back(t->object().name);
        SceneObject* gate = &root->transform().Find("Gate")->object();
        // Inside a template "." means the template's root, and the reference must lead to the root
        // of this very build.
        s.gatePointsIn = gate->GetComponent<Probe>()->other.get() == root;
        s.worldPointsIn = root->GetComponent<Probe>()->other.get() == gate;
        EXPECT_EQ(root->GetComponent<Probe>()->count, 3);
        EXPECT_EQ(root->tag, "Respawn");
        EXPECT_EQ(root->transform().Find("P1")->localPosition(), (Vector3{1, 2, 3}));
        return s;
    };
    std::string error;
    // Emptied before LoadTemplate as well, so a creation step run while the template itself is
    // built would show up as a difference from the direct build.
    Journal().clear();
    SceneObject* copy = engine.Instantiate(*engine.LoadTemplate("World", error));
    ASSERT_TRUE(copy) << error;
    Seen copied = look(copy);
    Journal().clear();
    // The copy is still in the scene under the same name, so the checks go through the returned
    // pointer and not through a search by name.
    SceneObject* built = engine.InstantiateFile("World", error);
    ASSERT_TRUE(built) << error;
    Seen direct = look(built);
    EXPECT_EQ(built->name, copy->name);
    EXPECT_EQ(direct.journal, copied.journal) << "creation steps in the same order";
    EXPECT_EQ(direct.names, copied.names);
    EXPECT_TRUE(direct.gatePointsIn && direct.worldPointsIn) << "references point into the built objects";
    EXPECT_TRUE(copied.gatePointsIn && copied.worldPointsIn);

    // Not kept: the file is read again.
    Write("templates/World.json",
          R"({"name": "World", "components": [{"type": "Probe", "label": "again"}]})");
    SceneObject* again = engine.InstantiateFile("World", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->GetComponent<Probe>()->label, "again");
    // A missing file gives null and an error that names it.
    EXPECT_EQ(engine.InstantiateFile("Missing", error), nullptr);
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, ATemplateCycleFailsTheLoadNamingTheChainOfFiles) {
    Write("templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})");
    Write("templates/B.json", R"({"name": "B", "children": [{"template": "C"}]})");
    Write("templates/C.json", R"({"name": "C", "children": [{"template": "A"}]})");
    // This cycle runs through the file's own base template, whereas A, B and C close theirs
    // through their children.
    Write("templates/Self.json", R"({"template": "Self", "name": "Self"})");
    EXPECT_FALSE(Load("Cycle", R"({"objects": [{"template": "A"}]})"));
    std::string t = (folder / "templates").string();
    EXPECT_TRUE(Log::Contains("template cycle: " + t + "/A.json -> " + t + "/B.json -> " + t + "/C.json -> " +
                              t + "/A.json"))
        << Errors();
    EXPECT_TRUE(Log::Contains("Cycle.json"));

    // Without this, messages from the first cycle would still be in the log for the next check.
    Log::Clear();
    EXPECT_FALSE(Load("SelfCycle", R"({"objects": [{"template": "Self"}]})"));
    EXPECT_TRUE(Log::Contains("template cycle: " + t + "/Self.json -> " + t + "/Self.json")) << Errors();

    // A template used twice side by side is no cycle.
    Write("templates/Leaf.json", R"({"name": "Leaf"})");
    // Only a file that is still being built when it is met again makes a cycle. Leaf is finished
    // before its second use, and so is Pair.
    Write("templates/Pair.json",
          R"({"name": "Pair", "children": [{"template": "Leaf"}, {"template": "Leaf"}]})");
    EXPECT_TRUE(Load("Fine", R"({"objects": [{"template": "Pair"}, {"template": "Pair", "name": "P2"}]})"))
        << Errors();
}

// Builds a chain in which each object is the only child of the one before. A depth of 2 gives
// {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
static std::string Nested(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneLoaderTest, DeepNestingIsRefusedWithAClearErrorInsteadOfOverflowingTheStack) {
    EXPECT_FALSE(Load("Deep", Nested(20000)));
    EXPECT_TRUE(Log::Contains("Deep.json: object \"n\": children nested deeper than 256 levels")) << Errors();
    Log::Clear();
    // The two loads on either side of the limit fix it as inclusive: 256 levels load and 257 do
    // not.
    EXPECT_FALSE(Load("JustOver", Nested(257)));
    EXPECT_TRUE(Log::Contains("nested deeper than 256"));
    EXPECT_TRUE(Load("AtTheLimit", Nested(256))) << Errors();
}

// Shared with the children list cases further down. The name also becomes the scene's file name,
// so the expected text is searched for directly after "name.json: ".
struct BadNumber {
    const char* name;
    const char* object;  // one object entry
    const char* expect;  // in the error, after the file name
};

TEST_F(SceneLoaderTest, OutOfRangeAndShortValuesAreRefusedNamingFileObjectAndField) {
    // The huge values are valid JSON numbers and fit a double, but 1e39 is already past the
    // largest float, about 3.4e38, and would turn into infinity. Likewise 18446744073709551615 is
    // the largest unsigned 64-bit value, which cut down to an int would quietly become -1. The
    // override case shows that values arriving through "set" meet the same checks.
    const BadNumber cases[] = {
        {"ShortPosition", R"({"name": "A", "position": [1, 2]})",
         R"(object "A": field "position": expected [x, y, z])"},
        {"HugePosition", R"({"name": "A", "position": [1e308, 0, 0]})",
         R"(object "A": field "position": expected [x, y, z] of finite numbers)"},
        {"NegativeHugePosition", R"({"name": "A", "children": [{"name": "B", "position": [0, -1e308, 0]}]})",
         R"(object "A/B": field "position")"},
        {"HugeScale", R"({"name": "A", "scale": [1, 1, 1e39]})", R"(object "A": field "scale")"},
        {"HugeSize", R"({"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [1e300, 1]}]})",
         R"(object "A": field "sizeDelta")"},
        {"IntTooBig", R"({"name": "A", "components": [{"type": "Probe", "count": 99999999999}]})",
         R"(object "A": field "count": out of range: 99999999999 (from -2147483648 to 2147483647))"},
        {"IntFromUnsigned",
         R"({"name": "A", "components": [{"type": "Probe", "count": 18446744073709551615}]})",
         R"(object "A": field "count": out of range)"},
        {"FloatTooBig", R"({"name": "A", "components": [{"type": "Probe", "speed": 1e300}]})",
         R"(object "A": field "speed": out of range: 1e+300)"},
        {"ListItem", R"({"name": "A", "components": [{"type": "Probe", "numbers": [1, 5e9]}]})",
         R"(object "A": field "numbers[1]": out of range)"},
        {"Override", R"({"template": "T", "name": "A", "set": {"Transform.position": [3, 4]}})",
         R"(object "A": field "position": expected [x, y, z])"},
    };
    Write("templates/T.json", R"({"name": "T", "components": [{"type": "Probe"}]})");
    for (auto& c : cases) {
        Log::Clear();
        EXPECT_FALSE(Load(c.name, std::string(R"({"objects": [)") + c.object + "]}")) << c.name;
        EXPECT_TRUE(Log::Contains(std::string(c.name) + ".json: " + c.expect)) << c.name << ":\n" << Errors();
        // Each earlier case was refused too, so an A found here could only have come from the file
        // just loaded.
        EXPECT_EQ(engine.Find("A"), nullptr) << c.name << ": nothing half-loaded";
    }
    // The limits themselves still load.
    ASSERT_TRUE(Load("Edges", R"({"objects": [{"name": "A", "position": [3.4e38, -3.4e38, 0],
      "components": [{"type": "Probe", "count": -2147483648, "numbers": [2147483647]}]}]})"))
        << Errors();
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus sign would have a wider type.
    EXPECT_EQ(engine.Find("A")->GetComponent<Probe>()->count, -2147483647 - 1);
}

TEST_F(SceneLoaderTest, AListFieldCanNameTheChildrenOfAnObject) {
    // Holder stands before Menu in the file, so the lists can be filled only once the objects
    // after it exist.
    ASSERT_TRUE(Load("Rows", R"({"objects": [
      {"name": "Holder", "components": [{"type": "Probe", "label": "holder",
        "row": {"childrenOf": "Menu/Row"}, "probes": {"childrenOf": "Menu/Row", "path": "Lock"}}]},
      {"name": "Menu", "children": [{"name": "Row", "children": [
        {"name": "B", "children": [{"name": "Lock", "components": [{"type": "Probe", "label": "lock B"}]}]},
        {"name": "A", "active": false, "children": [{"name": "Lock", "components": [{"type": "Probe", "label": "lock A"}]}]},
        {"name": "C", "children": [{"name": "Lock", "components": [{"type": "Probe", "label": "lock C"}]}]}]}]}]})"))
        << Errors();
    auto* p = engine.Find("Holder")->GetComponent<Probe>();
    ASSERT_EQ(p->row.size(), 3u);
    EXPECT_EQ(p->row[0]->name, "B") << "in the row's order, inactive children included";
    EXPECT_EQ(p->row[1]->name, "A");
    EXPECT_EQ(p->row[2]->name, "C");
    // For a list of components the path is followed first and the component taken from the object
    // it reaches: from Row's child A to its Lock, then to the Probe there.
    ASSERT_EQ(p->probes.size(), 3u);
    EXPECT_EQ(p->probes[1]->label, "lock A");
    EXPECT_EQ(p->probes[2]->label, "lock C");

    // In a template the path is below the template's root, and each copy gets its own children.
    Write("templates/Strip.json",
          R"({"name": "Strip", "components": [{"type": "Probe", "row": {"childrenOf": "."}}],
      "children": [{"name": "X"}, {"name": "Y"}]})");
    ASSERT_TRUE(
        Load("Copies",
             R"({"objects": [{"template": "Strip", "name": "S1"}, {"template": "Strip", "name": "S2"}]})"))
        << Errors();
    auto* s2 = engine.Find("S2")->GetComponent<Probe>();
    ASSERT_EQ(s2->row.size(), 2u);
    // Compares addresses, as a list still pointing into the template or into S1 would hold an
    // object of the same name.
    EXPECT_EQ(&s2->row[1]->transform(), engine.Find("S2")->transform().Find("Y"));

    // A list is refused as a whole when one child doesn't fit. Leaving out "Lacks" instead would
    // shift the later entries to other indices without a word. A misspelt key is an error too,
    // since ignoring "pth" would fill the list with the wrong objects.
    const BadNumber bad[] = {
        {"NoRow", R"({"name": "A", "components": [{"type": "Probe", "row": {"childrenOf": "Nowhere"}}]})",
         R"(object "A": field "row": names no object: "Nowhere")"},
        {"NoLock",
         R"({"name": "A", "components": [{"type": "Probe", "row": {"childrenOf": "A", "path": "Lock"}}],
             "children": [{"name": "Has", "children": [{"name": "Lock"}]}, {"name": "Lacks"}]})",
         R"(object "A": field "row": "Lacks" in "A" has no "Lock")"},
        {"NoProbe", R"({"name": "A", "components": [{"type": "Probe", "probes": {"childrenOf": "A"}}],
             "children": [{"name": "Plain"}]})",
         R"(object "A": field "probes[0]": object "Plain" has no Probe)"},
        {"NotRefs", R"({"name": "A", "components": [{"type": "Probe", "numbers": {"childrenOf": "A"}}]})",
         R"(object "A": field "numbers": "childrenOf" fills a list of references)"},
        {"Typo",
         R"({"name": "A", "components": [{"type": "Probe", "row": {"childrenOf": "A", "pth": "x"}}]})",
         R"(object "A": field "row": a children list is {"childrenOf": path, "path": below each child}; unknown key "pth")"},
    };
    for (auto& c : bad) {
        Log::Clear();
        EXPECT_FALSE(Load(c.name, std::string(R"({"objects": [)") + c.object + "]}")) << c.name;
        EXPECT_TRUE(Log::Contains(std::string(c.name) + ".json: " + c.expect)) << c.name << ":\n" << Errors();
    }
}

TEST_F(SceneLoaderTest, AGridLayoutPlacesChildrenInRowsAfterOverrides) {
    Write("templates/Tile.json",
          R"({"name": "Tile", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}]})");
    Write("templates/Strip.json",
          R"({"name": "Strip", "components": [{"type": "GridLayout", "step": [0, 0, 5]}],
      "children": [{"name": "P"}, {"name": "Q"}, {"name": "R"}]})");
    // Child i goes to start + (i % columns) * step + (i / columns) * rowStep. T4 has index 4 in 3
    // columns, so column 1 of row 1: x is -100 + 100 = 0 and y is 50 - 60 = -10. Road gives no
    // columns, and its children form a single line.
    ASSERT_TRUE(Load("Grid", R"({"objects": [
      {"name": "Panel", "components": [{"type": "GridLayout", "start": [-100, 50, 0], "step": [100, 0, 0],
                                        "columns": 3, "rowStep": [0, -60, 0]}],
       "children": [{"template": "Tile", "name": "T0"}, {"template": "Tile", "name": "T1", "set": {"RectTransform.anchoredPosition": [9, 9]}},
                    {"template": "Tile", "name": "T2"}, {"template": "Tile", "name": "T3", "active": false}, {"template": "Tile", "name": "T4"}]},
      {"name": "Road", "components": [{"type": "GridLayout", "start": [0, 1, 10], "step": [0, 0, 20]}],
       "children": [{"name": "M0"}, {"name": "M1", "position": [5, 5, 5]}]},
      {"template": "Strip", "name": "Far", "set": {"GridLayout.step": [2, 0, 0]}}]})"))
        << Errors();
    auto at = [&](const char* path) {
        return engine.Find("Panel")
            ->transform()
            .Find(path)
            ->object()
            .GetComponent<RectTransform>()
            ->anchoredPosition;
    };
    EXPECT_EQ(at("T0"), (Vector2{-100, 50}));
    EXPECT_EQ(at("T1"), (Vector2{0, 50})) << "the layout wins over a position given to the child";
    EXPECT_EQ(at("T2"), (Vector2{100, 50}));
    EXPECT_EQ(at("T3"), (Vector2{-100, -10})) << "second row; inactive children keep their place";
    EXPECT_EQ(at("T4"), (Vector2{0, -10}));
    EXPECT_EQ(engine.Find("Panel")->transform().Find("T4")->localPosition(), Vector3{})
        << "interface children move by their anchored position only";

    Transform& road = engine.Find("Road")->transform();
    EXPECT_EQ(road.Find("M0")->localPosition(), (Vector3{0, 1, 10}));
    // The second child lands at 10 + 20 = 30 along z, and the [5, 5, 5] written on it in the scene
    // is replaced.
    EXPECT_EQ(road.Find("M1")->localPosition(), (Vector3{0, 1, 30}));
    Transform& far = engine.Find("Far")->transform();
    // R has index 2, so the overridden step of 2 along x gives 4. Had the children been placed
    // before the override was applied, the template's own step would have put R at {0, 0, 10}.
    EXPECT_EQ(far.Find("R")->localPosition(), (Vector3{4, 0, 0}))
        << "an instance's override of the layout applies";
}

}  // namespace
}  // namespace tv::test
