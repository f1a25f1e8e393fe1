/*
 * Runs the analytics code on a temporary folder and a fixed clock, then reads back the JSON lines
 * it wrote and compares them with expected events. The log, the analytics and the clock are
 * static, so the fixture resets them around each test to keep one test's events and messages out
 * of the next. Some tests send events through the catalogue, while the rotation test drives the
 * file sink directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Services.h"
#include "monetisation/AnalyticsCatalogue.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/JsonLinesSink.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Analytics::Reset();
        // With the clock frozen, the time text of an event can be compared exactly.
        Clock::SetScripted(*Clock::ParseIso("2026-03-01 12:00:00"));
        // The process id keeps suites running side by side apart; remove_all then clears what an
        // earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("tolvara-analytics-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Analytics::Reset();
        Clock::UseSystem();
        fs::remove_all(dir);
    }
    // A missing file gives an empty list, and a malformed line throws and fails the test.
    // ordered_json keeps the keys in written order, which the dump() comparisons rely on.
    static std::vector<nlohmann::ordered_json> Lines(const fs::path& file) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsTest, TheFileHoldsTheCatalogueEventsInOrder) {
    AnalyticsCatalogue::LevelStart(11);  // sent before the services start: kept and written later
    InitServices(dir);
    AnalyticsCatalogue::MiniLevelStart(4);
    AnalyticsCatalogue::MiniLevelFail(3);
    AnalyticsCatalogue::MiniLevelComplete(20);
    AnalyticsCatalogue::LevelComplete(0);
    AnalyticsCatalogue::LevelFail(5);
    AnalyticsCatalogue::LevelStart(5);
    AnalyticsCatalogue::CareerLevelSelection(1.5f, 6);
    AnalyticsCatalogue::MiniLevelSelection(2.0f, 3);

    // Nine calls give twelve rows, because each MiniLevelStart, MiniLevelFail and
    // MiniLevelComplete writes two events.
    struct Want {
        const char* service;
        const char* name;
        const char* parameters;
    } want[] = {
        {"analytics", "level_start11", "{}"},
        {"analytics", "M_level_start", R"({"M_level_start":4})"},
        {"analytics", "M_level_start4", "{}"},
        {"analytics", "M_level_fail", R"({"M_level_fail":3})"},
        {"analytics", "M_level_fail", R"({"no":3})"},
        {"analytics", "M_level_complete", R"({"M_level_complete":20})"},
        {"analytics", "M_level_complete", R"({"no":20})"},
        {"analytics", "level_complete0", "{}"},
        {"analytics", "level_fail5", "{}"},
        {"analytics", "level_start5", "{}"},
        {"engine_analytics", "level_selection", R"({"career_v1.5":6})"},
        {"engine_analytics", "level_selection", R"({"mini_v2":3})"},
    };
    auto lines = Lines(dir / "analytics.jsonl");
    // Stops here on a wrong count, since the loop indexes want by line and a longer file would run
    // past its end.
    ASSERT_EQ(lines.size(), std::size(want));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["service"], want[i].service) << i;
        EXPECT_EQ(lines[i]["name"], want[i].name) << i;
        EXPECT_EQ(lines[i]["parameters"].dump(), want[i].parameters) << i;
        EXPECT_EQ(lines[i]["session"], Analytics::sessionId());
        EXPECT_EQ(lines[i]["time"], "2026-03-01 12:00:00");
    }
    EXPECT_EQ(Analytics::Events().size(), std::size(want)) << "kept in memory for the report too";
    EXPECT_EQ(Analytics::EventsJson()[4]["parameters"]["no"], 3);
    Analytics::Reset();
}

TEST_F(AnalyticsTest, VersionTextIsTheShortestDecimalForm) {
    // 0.1f is the telling case: widened to double and printed in full it would read 0.10000000149.
    struct Case {
        float v;
        const char* text;
    } cases[] = {{1.5f, "1.5"}, {1.0f, "1"}, {0.1f, "0.1"}, {2.25f, "2.25"}, {10.0f, "10"}, {-3.5f, "-3.5"}};
    for (auto& c : cases) EXPECT_EQ(AnalyticsCatalogue::VersionText(c.v), c.text);
}

TEST_F(AnalyticsTest, TheFileIsCappedAndRotated) {
    fs::path file = dir / "a.jsonl";
    // Twenty events must overflow the 600-byte cap at least twice, or a.jsonl.2 would not exist.
    JsonLinesSink sink(file, 600, 2);
    AnalyticsEvent e;
    e.service = "analytics";
    for (int i = 0; i < 20; ++i) {
        e.name = "event" + std::to_string(i);
        sink.Write(e, "s");
    }
    // A missing file counts as size 0, so the checks for more than 0 also prove that the file
    // exists.
    auto size = [](const fs::path& p) { return fs::exists(p) ? fs::file_size(p) : 0; };
    EXPECT_LE(size(file), 600u);
    EXPECT_GT(size(file), 0u);
    EXPECT_LE(size(dir / "a.jsonl.1"), 600u);
    EXPECT_GT(size(dir / "a.jsonl.2"), 0u);
    EXPECT_FALSE(fs::exists(dir / "a.jsonl.3")) << "only two old files are kept";
    auto current = Lines(file), older = Lines(dir / "a.jsonl.1");
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back()["name"], "event19");
    // If the current file holds 5 lines, event15 to event19, the older one must end with event14.
    EXPECT_EQ(older.back()["name"].get<std::string>(),
              "event" + std::to_string(19 - static_cast<int>(current.size())))
        << "no line lost at the seam";
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsSaidOnceAndEventsStayInMemory) {
    fs::create_directories(dir / "blocked.jsonl");  // a folder where the file should be
    Analytics::UseSink(std::make_unique<JsonLinesSink>(dir / "blocked.jsonl"));
    AnalyticsCatalogue::LevelStart(1);
    AnalyticsCatalogue::LevelStart(2);
    // Both events meet the same failure, so a count of 1 shows that the second one was not
    // reported again.
    EXPECT_EQ(Log::Count("could not append to the analytics file"), 1);
    EXPECT_EQ(Analytics::Events().size(), 2u);
}

}  // namespace
}  // namespace tv::test
