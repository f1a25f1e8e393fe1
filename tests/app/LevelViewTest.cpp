/*
 * Checks that LoadLevelView places a camera usefully for each kind of view and refuses worlds it
 * cannot use. The first test measures distance and direction from the camera to a ring and to the
 * goal in the real level. The second writes four broken levels to a temporary assets folder and
 * compares the returned error, the fault list and the log with what each should give.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/LevelView.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {
namespace {

TEST(LevelView, ViewKStandsBehindRingKLookingAtIt) {
    Log::Clear();
    Engine engine;
    std::string error;
    ASSERT_TRUE(LoadLevelView(engine, 1, 2, error)) << error;
    // Children count from 0 and views from 1 for the rings, so view 2 belongs to child 1.
    Transform& ring = engine.Find("Level01/Route")->transform().GetChild(1)->object().transform();
    Transform& camera = engine.Find("ViewCamera")->transform();
    Vector3 toRing = ring.position() - camera.position();
    EXPECT_GT(toRing.magnitude(), 70.0f) << "the plane is between the camera and the ring";
    EXPECT_LT(toRing.magnitude(), 100.0f);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.95 allows
    // about 18 degrees off centre.
    EXPECT_GT(Vector3::Dot(camera.forward(), toRing.normalized()), 0.95f) << "the ring is ahead";
    // With six rings, 7 is the goal's view and 8 the first number refused.
    ASSERT_TRUE(LoadLevelView(engine, 1, 7, error)) << "the view after the last ring shows the goal";
    Transform& goalCamera = engine.Find("ViewCamera")->transform();  // the reload made a new one
    Vector3 toGoal = engine.FindWithTag("Completed")->transform().position() - goalCamera.position();
    EXPECT_GT(Vector3::Dot(goalCamera.forward(), toGoal.normalized()), 0.95f);
    EXPECT_FALSE(LoadLevelView(engine, 1, 8, error));
    EXPECT_NE(error.find("Level01 has 6 rings; --view goes from 0 (the start) to 7 (the goal)"),
              std::string::npos)
        << error;
}

// A broken world is refused naming its file, and the loader's own lines say where inside it.
TEST(LevelView, BrokenWorldFilesAreRefusedByName) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at once out of each other's folders, and a
    // leftover folder of the same name is cleared first.
    fs::path dir = fs::temp_directory_path() / ("tolvara_level_view_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::create_directories(dir / "templates");
    // The four files fail at different depths: JSON cut off in the middle, a text where a
    // coordinate belongs, a level without route or goal, and a ring placed absurdly far away.
    std::ofstream(dir / "levels" / "Level01.json") << "{\"name\": \"Level01\", \"children\": [";
    std::ofstream(dir / "levels" / "Level02.json")
        << R"({"name": "Level02", "children": [{"name": "StartPoint", "position": [0, "high", 0]}]})";
    std::ofstream(dir / "levels" / "Level03.json")
        << R"({"name": "Level03", "children": [{"name": "StartPoint"}]})";
    std::ofstream(dir / "levels" / "Level04.json") << R"({"name": "Level04", "children": [
        {"name": "StartPoint"}, {"name": "Goal", "tag": "CompletedParking"},
        {"name": "Route", "children": [{"name": "Ring1", "position": [1e15, 1e15, 1e15]}]}]})";
    // The assets folder is shared state, so the old one is kept and put back at the end. The loop
    // uses EXPECT checks, which do not return early, so a failed case still reaches that cleanup.
    const std::string assets = Assets::Folder();
    Assets::SetFolder(dir.string());
    struct Case {
        int level;
        const char* error;
        const char* logged;
    };
    for (const Case& c : {Case{1, "Level01.json could not be loaded", "Level01"},
                          Case{2, "Level02.json could not be loaded", "position"},
                          Case{3,
                               "Level03.json cannot be played:\n  Level03/Route: missing: the level has no "
                               "route of rings\n  Level03: 0 \"Completed\" goals; the level has one",
                               nullptr},
                          Case{4,
                               "Level04.json cannot be played:\n  Level04/Route/Ring1: position: lies at "
                               "[1e+15, 1e+15, 1e+15], out of reach",
                               nullptr}}) {
        SCOPED_TRACE(c.level);
        // Cleared for each case, so a line logged by an earlier level cannot satisfy this one's
        // check.
        Log::Clear();
        Engine engine;
        std::string error;
        std::vector<WorldFault> faults;
        EXPECT_FALSE(LoadLevelView(engine, c.level, 0, error, &faults));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Levels 1 and 2 already fail to load; 3 and 4 load as JSON and are refused for their
        // content, which is where faults are listed.
        if (c.level >= 3) {
            EXPECT_FALSE(faults.empty()) << "each fault is handed back";
            EXPECT_EQ(engine.Find(fmt::format("Level{:02}", c.level)), nullptr) << "nothing of it is placed";
        }
        if (c.logged) {
            EXPECT_TRUE(Log::Contains(c.logged)) << "the loader says where";
        }
    }
    Assets::SetFolder(assets);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tv
