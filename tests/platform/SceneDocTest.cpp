// Every example in docs/scene-format.md loads, and the worked example does what the text
// says. Each ```json block names the file it stands for after the word json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "menu/MenuManager.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace tv {
namespace {

// One fenced block of the doc. The name can also be the bare word "defaults", which marks a table
// and not a file.
struct DocBlock {
    std::string file;  // "scenes/X.json" or "templates/doc/Y.json"
    std::string text;
};

// If the doc cannot be opened the result is simply empty; the checks for three scenes and for a
// filled defaults table turn that into a failure.
std::vector<DocBlock> DocBlocks() {
    std::ifstream in(std::string(TOLVARA_TEST_DIR) + "/../docs/scene-format.md");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string doc = ss.str();
    std::vector<DocBlock> blocks;
    // The name ends at the first blank or backtick and must be followed directly by a newline, so
    // a block without a name is skipped. The body is matched lazily: it stops at the first closing
    // fence, where a greedy match would run on to the last one in the doc.
    std::regex block("```json ([^\\s`]+)\\n([\\s\\S]*?)```");
    for (std::sregex_iterator it(doc.begin(), doc.end(), block), end; it != end; ++it)
        blocks.push_back({(*it)[1].str(), (*it)[2].str()});
    return blocks;
}

// Unpacks the doc's blocks into a temporary folder and makes that the asset folder, so the
// examples find each other's templates as files of a game would. This is done afresh for each
// test, which then builds scenes through Build and picks objects with Root.
class SceneDocTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("scenedoc_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // The asset folder is a setting of the whole process. Without putting the old one back in
        // TearDown, later tests would look in a deleted folder.
        previous = Assets::Folder();
        Assets::SetFolder(folder.string());
        for (auto& b : DocBlocks()) {
            // The table is parsed here and never written to the folder. Bad JSON in it throws out
            // of SetUp and so fails each test of this fixture.
            if (b.file == "defaults") {
                defaults = Json::parse(b.text);
                continue;
            }
            std::filesystem::create_directories((folder / b.file).parent_path());
            std::ofstream(folder / b.file) << b.text;
            // Searching backwards from position 0 only matches at the start, so this is a prefix
            // test. Templates are written to disk but not listed, since they are built through the
            // scenes that use them.
            if (b.file.rfind("scenes/", 0) == 0) scenes.push_back(b.file);
        }
    }
    void TearDown() override {
        Assets::SetFolder(previous);
        std::filesystem::remove_all(folder);
    }
    // Builds a scene without running any behaviour; errors fail the test.
    std::vector<SceneObject*> Build(const std::string& file) {
        auto f = ReadSceneFile((folder / file).string(), file);
        EXPECT_TRUE(f->error.empty()) << f->error;
        SceneLoader loader(engine);
        std::vector<SceneObject*> roots;
        std::vector<std::string> errors;
        // These checks do not stop the function, because gtest's ASSERT macros need a void return
        // type. Callers therefore test the roots they get. The staging list is a member so that it
        // outlives this call, as the returned pointers do.
        EXPECT_TRUE(loader.Build(*f, false, staging, roots, errors)) << file;
        for (auto& e : errors) ADD_FAILURE() << e;
        return roots;
    }
    // Looks at the top level only and returns null when no root has the name.
    static SceneObject* Root(const std::vector<SceneObject*>& roots, const std::string& name) {
        for (SceneObject* r : roots)
            if (r->name == name) return r;
        return nullptr;
    }
    std::filesystem::path folder;
    std::string previous;
    std::vector<std::string> scenes;
    Json defaults;  // the doc's table of component defaults
    std::vector<std::unique_ptr<SceneObject>> staging;
    Engine engine;
};

TEST_F(SceneDocTest, EveryExampleLoads) {
    ASSERT_GE(scenes.size(), 3u) << "the doc's examples were not found";
    for (auto& s : scenes) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(Build(s).empty());
    }
}

// Each listed value, read as a scene file would read it, equals the field of a new component.
TEST_F(SceneDocTest, TheDefaultsTableMatchesNewComponents) {
    // An empty table would let the loops below pass without comparing anything.
    ASSERT_TRUE(defaults.is_object() && !defaults.empty()) << "the doc's defaults block was not found";
    for (auto& [type, fields] : defaults.items()) {
        const TypeInfo* info = TypeRegistry::Find(type);
        ASSERT_NE(info, nullptr) << type;
        // Two components of one type: fresh keeps its defaults and read takes the doc's values.
        // Their field lists come from the same description, so index i means the same field in
        // both.
        auto fresh = info->create(), read = info->create();
        auto freshFields = FieldsOf(*fresh), readFields = FieldsOf(*read);
        for (auto& [field, value] : fields.items()) {
            // Ending at the size means the name was not found, and that must be ruled out before i
            // is used as an index.
            size_t i = 0;
            while (i < freshFields.size() && field != freshFields[i].name) ++i;
            ASSERT_LT(i, freshFields.size()) << type << " has no field " << field;
            LoadContext ctx;
            std::vector<std::string> errors;
            ctx.errors = &errors;
            ASSERT_TRUE(readFields[i].ops->load(value, readFields[i].ptr, ctx)) << type << "." << field;
            // Both sides go through save, so the doc may write a value in any form that load
            // accepts.
            Json want = freshFields[i].ops->save(freshFields[i].ptr),
                 got = readFields[i].ops->save(readFields[i].ptr);
            // Floats written with two decimals in the doc: compare to within a rounding.
            if (want.is_array() && got.is_array() && want.size() == got.size()) {
                // A default of 0.333 written as 0.33 is off by 0.003 and passes; 0.34 is off by
                // 0.007 and fails. Arrays of different length never get here: they fall to the
                // exact comparison below and fail there.
                for (size_t k = 0; k < want.size(); ++k)
                    EXPECT_NEAR(want[k].get<double>(), got[k].get<double>(), 0.005) << type << "." << field;
            } else if (want.is_number()) {
                EXPECT_NEAR(want.get<double>(), got.get<double>(), 0.005) << type << "." << field;
            } else {
                EXPECT_EQ(want, got) << type << "." << field;
            }
        }
    }
}

TEST_F(SceneDocTest, TheWorkedExampleIsWhatTheTextSays) {
    auto roots = Build("scenes/DocLevels.json");
    SceneObject* manager = Root(roots, "MenuManager");
    SceneObject* canvas = Root(roots, "Canvas");
    ASSERT_TRUE(manager && canvas);
    auto* mm = manager->GetComponent<MenuManager>();
    // The sizes are fatal checks because the lines after them index up to 9.
    ASSERT_EQ(mm->levelSimulator.size(), 10u);
    ASSERT_EQ(mm->levelLockSimulator.size(), 10u);
    EXPECT_EQ(mm->levelSimulator[9]->object().name, "Level 10");
    // A lock sits one level below its level's object, so the parent's name tells whose lock it is:
    // index 2 belongs to Level 3.
    EXPECT_EQ(mm->levelLockSimulator[2]->transform().parent()->object().name, "Level 3");
    auto at = [&](const char* name) {
        return canvas->transform()
            .Find(std::string("Levels/") + name)
            ->object()
            .GetComponent<RectTransform>()
            ->anchoredPosition;
    };
    // Level 5 closes the first row, and Level 6 drops back to the x of Level 1, 400 lower.
    EXPECT_EQ(at("Level 1"), (Vector2{-840, 200}));
    EXPECT_EQ(at("Level 5"), (Vector2{840, 200}));
    EXPECT_EQ(at("Level 6"), (Vector2{-840, -200}));
    EXPECT_TRUE(mm->levelSimulator[0]->interactable);
    EXPECT_FALSE(mm->levelSimulator[1]->interactable);

    auto rings = Build("scenes/DocRings.json");
    EXPECT_EQ(Root(rings, "Ring2")->transform().localScale(), (Vector3{2, 2, 2}))
        << "the middle template's scale";
    EXPECT_EQ(Root(rings, "Ring1")->transform().localScale(), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace tv
