// The mini levels' checker behind --check-levels: the shipped levels pass, and each fault it is
// there to find, made in a small level of real templates, is reported naming the object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MiniLevelCheck.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {
namespace {

TEST(MiniLevelCheck, EveryShippedLevelPasses) {
    std::vector<int> levels = MiniLevels();
    // Without the count, an empty list of levels would pass with nothing checked.
    ASSERT_EQ(levels.size(), 20u);
    for (const LevelFault& f : CheckMiniLevels()) ADD_FAILURE() << FaultLine(f);
}

// A level of level number `number` whose children are the good ones below, with `change`
// applied: the lines it replaces and the lines it adds.
struct Case {
    const char* what;
    int number;
    // The start is compared with the beginning of each good line. It includes the closing quote of
    // the template name, so "mini/Coin" would not also match "mini/CoinRow".
    std::vector<std::pair<std::string, std::string>> replace;  // a line's start, its new text ("" drops it)
    std::vector<std::string> add;
    // Compared as the whole path, while the text below need only occur somewhere in the fault's
    // message.
    const char* object;  // the fault names this object...
    const char* text;    // ...and says this
};

// A small level that passes as number 2, with its finish at x 7000. The cases below change it by
// the start of a line, and the last check of the test picks lines by index (land, coin row,
// finish), so a change of order or wording here reaches them too.
const std::vector<std::string> kGood = {
    R"({"template": "mini/Land", "set": {"Row.count": 8}})",
    R"({"template": "mini/Cave", "position": [3000, 80, 0], "set": {"CaveGap.gap": 300}})",
    R"({"template": "mini/Ring", "position": [3000, 80, 0]})",
    R"({"template": "mini/CoinRow", "position": [1000, 60, 0], "set": {"Row.count": 4}})",
    R"({"template": "mini/Building", "position": [5000, -340, 0]})",
    R"({"template": "mini/Finish", "name": "Finish", "position": [7000, 200, 0]})",
};

// Builds a scene from the child lines, loads it into a fresh engine and returns the checker's
// faults. The level object is named from the number with two digits, 2 giving "Mini02", and the
// paths expected in the cases start with that name.
std::vector<LevelFault> Check(int number, const std::vector<std::string>& children) {
    Engine engine;
    std::string kids;
    for (const std::string& c : children) kids += (kids.empty() ? "" : ",") + c;
    const std::string name = "Mini" + std::string(number < 10 ? "0" : "") + std::to_string(number);
    Json scene =
        Json::parse(R"({"objects": [{"name": "EventManager", "components": [{"type": "EventManager"}]},
        {"name": ")" +
                    name + R"(", "children": [)" + kids + "]}]}");
    EXPECT_TRUE(engine.LoadSceneFromJson("MiniCheck", scene));
    SceneObject* level = engine.Find(name);
    if (!level) {
        // The empty list returned here looks like a level without faults, so the failure is
        // recorded first.
        ADD_FAILURE() << "the level did not load";
        return {};
    }
    return CheckLoadedMiniLevel(engine, *level, number, "level.json");
}

TEST(MiniLevelCheck, EachFaultIsNamedWithItsObject) {
    // Joins the faults into one text, so comparing with "" proves there are none and a failure
    // prints them all.
    auto lines = [](const std::vector<LevelFault>& faults) {
        std::string all;
        for (const LevelFault& f : faults) all += FaultLine(f) + "\n";
        return all;
    };
    // This baseline gives the cases their meaning: a fault found later comes from the change made,
    // not from the good lines.
    EXPECT_EQ(lines(Check(2, kGood)), "") << "the good level is good";
    // Each case breaks one rule by a replaced, dropped or added line. For instance, cutting the
    // land's Row.count from 8 to 5 must put a fault on Tile5, and a coin at x 7500 lies beyond the
    // finish at 7000. The cave "too far below the last" comes 600 after the good one, with its
    // position 230 lower.
    const Case cases[] = {
        {"no finish", 2, {{R"({"template": "mini/Finish")", ""}}, {}, "Mini02", "has no \"Finish\""},
        {"a finish the aircraft can pass",
         2,
         {{R"({"template": "mini/Finish")",
           R"({"template": "mini/Finish", "name": "Finish", "position": [7000, 200, 0], "set": {"BoxCollider2D.size": [40, 300]}})"}},
         {},
         "Mini02/Finish",
         "can fly past it"},
        {"land that starts at the start",
         2,
         {{R"({"template": "mini/Land")",
           R"({"template": "mini/Land", "position": [0, 0, 0], "set": {"Row.count": 8}})"}},
         {},
         "Mini02/Land/Tile1",
         "not within -3100 to -1100"},
        {"land that ends at the finish",
         2,
         {{R"({"template": "mini/Land")", R"({"template": "mini/Land", "set": {"Row.count": 5}})"}},
         {},
         "Mini02/Land/Tile5",
         "past the finish"},
        {"a gap too small",
         2,
         {},
         {R"({"template": "mini/Cave", "position": [5300, 80, 0], "set": {"CaveGap.gap": 100}})"},
         "Mini02/Cave",
         "an aircraft can be steered through"},
        {"a cave in spawned hurdles' way",
         2,
         {},
         {R"({"template": "mini/Cave", "position": [4300, 80, 0], "set": {"CaveGap.gap": 300}})"},
         "Mini02/Cave",
         "may stand in its mouth"},
        {"a gap too low to get into",
         2,
         {},
         {R"({"template": "mini/Cave", "position": [5300, -200, 0], "set": {"CaveGap.gap": 250}})"},
         "Mini02/Cave",
         "cannot get in"},
        {"a gap too far below the last",
         2,
         {},
         {R"({"template": "mini/Cave", "position": [3600, -150, 0], "set": {"CaveGap.gap": 200}})"},
         "Mini02/Cave",
         "too far to sink"},
        {"a ring over the ceiling",
         2,
         {},
         {R"({"template": "mini/Ring", "position": [2000, 600, 0]})"},
         "Mini02/Ring",
         "outside the band"},
        {"a coin past the finish",
         2,
         {},
         {R"({"template": "mini/Coin", "position": [7500, 0, 0]})"},
         "Mini02/Coin",
         "past the finish"},
        {"a building up to the ceiling",
         2,
         {},
         {R"({"template": "mini/Tower", "position": [6000, -340, 0], "set": {"BoxCollider2D.size": [150, 900], "BoxCollider2D.offset": [0, 450]}})"},
         "Mini02/Tower",
         "no way over it"},
        {"open lanes from level 2 on",
         2,
         {{R"({"template": "mini/Cave")", ""}, {R"({"template": "mini/Building")", ""}},
         {},
         "Mini02",
         "the floor's lane"},
        {"a row with nothing to make",
         2,
         {},
         {R"({"template": "mini/CoinRow", "position": [2000, 60, 0], "set": {"Row.count": 0}})"},
         "Mini02/CoinRow",
         "makes no copies"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> children;
        for (const std::string& line : kGood) {
            std::string now = line;
            // The match looks at the original line, not at the text already put in its place. An
            // empty replacement drops the line: the open lanes case loses its cave and building
            // and keeps land, ring, coin row and finish.
            for (auto& [start, with] : k.replace)
                if (line.rfind(start, 0) == 0) now = with;
            if (!now.empty()) children.push_back(now);
        }
        // Added lines follow the good ones. An added cave has the same path as the good cave,
        // "Mini02/Cave", so it is the text that tells which fault was found.
        for (const std::string& line : k.add) children.push_back(line);
        Log::Clear();
        auto faults = Check(k.number, children);
        bool named = false;
        std::string all;
        for (const LevelFault& f : faults) {
            all += FaultLine(f) + "\n";
            // Object and text must match in the same fault. Other faults may come along, since one
            // change can break more than one rule.
            named = named || (f.object == k.object && f.what.find(k.text) != std::string::npos);
        }
        EXPECT_TRUE(named) << "expected \"" << k.object << ": ..." << k.text << "...\", got:\n" << all;
        // The file name passed to the checker must come back in each fault, the extra ones
        // included.
        for (const LevelFault& f : faults) EXPECT_EQ(f.file, "level.json");
    }
    // Level 1 is the one level that may leave the lanes open.
    EXPECT_EQ(lines(Check(1, {kGood[0], kGood[3], kGood[5]})), "");
}

}  // namespace
}  // namespace tv
