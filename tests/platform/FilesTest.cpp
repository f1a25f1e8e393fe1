/*
 * Checks the JSON depth test, the dump that survives bad UTF-8, and file writes that go through a
 * neighbouring ".part" file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Files.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The outermost array counts as a level: Nested(1) is [] and Nested(3) is [[[]]].
Json Nested(std::size_t depth) {
    Json j = Json::array();
    for (std::size_t i = 1; i < depth; ++i) j = Json::array({std::move(j)});
    return j;
}

TEST(Files, NestingIsMeasuredWithoutRecursion) {
    EXPECT_FALSE(NestsDeeperThan(Json(3)));
    EXPECT_FALSE(NestsDeeperThan(Nested(kMaxJsonDepth)));
    EXPECT_TRUE(NestsDeeperThan(Nested(kMaxJsonDepth + 1)));
    // Two objects around three arrays make five levels, one over the limit of 4. With Nested(2)
    // the next check stands exactly on the limit, which is still allowed.
    EXPECT_TRUE(NestsDeeperThan(Json{{"a", {{"b", Nested(3)}}}}, 4));
    EXPECT_FALSE(NestsDeeperThan(Json{{"a", {{"b", Nested(2)}}}}, 4));
    // Far deeper than a stack could walk; parsing it is fine, walking it by recursion is not.
    const std::size_t deep = 100000;
    EXPECT_TRUE(NestsDeeperThan(Json::parse(std::string(deep, '[') + std::string(deep, ']'))));
}

TEST(Files, DumpNeverThrowsOnTextThatIsNotUtf8) {
    Json j = {{"PlayDate", "20\xff"}, {"ok", "caf\xc3\xa9"}};
    EXPECT_THROW((void)j.dump(), Json::type_error) << "what the plain dump does";
    // The lone byte ff becomes U+FFFD, which is ef bf bd in UTF-8, while the valid two-byte letter
    // passes through unchanged.
    EXPECT_EQ(DumpJson(j), "{\"PlayDate\":\"20\xef\xbf\xbd\",\"ok\":\"caf\xc3\xa9\"}");
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesNothingBehind) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("tolvara-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "report.json").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "first\n", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file, "second\n", error)) << error;
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_EQ(text, "second\n");
    EXPECT_FALSE(fs::exists(file + ".part"));

    // A folder where the file should be: the rename fails, the error names it, no part is left.
    const std::string blocked = (dir / "taken").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(WriteFileAtomically(blocked, "x", error));
    EXPECT_NE(error.find("\"" + blocked + "\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(blocked + ".part"));
    // Here the parent folder does not exist, so the error names the part file and not the target.
    EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "r.json").string(), "x", error));
    EXPECT_NE(error.find("missing/r.json.part"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tv
