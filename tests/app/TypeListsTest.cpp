/*
 * Compares the component marks written in the source with the types the program registers, so that
 * a component left out of its module's list is caught. MarkedTypes reads the .cpp files under src/
 * as text; the test calls RegisterTypes and then looks up each scanned name in TypeRegistry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/TypeLists.h"
#include "platform/Describe.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Every TV_COMPONENT(Type) written in src/, with the file it is in.
std::map<std::string, std::string> MarkedTypes() {
    std::map<std::string, std::string> out;
    const fs::path src = fs::path(TOLVARA_TEST_DIR).parent_path() / "src";
    // Matches only at the start of a line, so an indented mark is not collected; from
    // "TV_COMPONENT(Rigidbody);" the group takes "Rigidbody".
    const std::regex mark(R"(^TV_COMPONENT\((\w+)\);)");
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, mark))
                out[m[1]] = fs::relative(e.path(), src.parent_path()).string();
        }
    }
    return out;
}

TEST(TypeLists, EveryMarkedComponentIsInItsModulesList) {
    RegisterTypes();
    auto marked = MarkedTypes();
    // The scan itself must see the tree, or the check below would pass on nothing.
    ASSERT_TRUE(marked.count("MenuManager")) << "no TV_COMPONENT found under src/";
    ASSERT_TRUE(marked.count("Rigidbody"));
    for (const auto& [type, file] : marked) {
        const TypeInfo* info = TypeRegistry::Find(type);
        EXPECT_NE(info, nullptr) << type << " (" << file
                                 << ") is marked TV_COMPONENT but no list registers it: add "
                                    "TV_REGISTER_TYPE("
                                 << type << ") to its module's <Module>Types.cpp";
        // EXPECT_NE does not stop the test, so info may be null here, and one run names every
        // missing type.
        if (info) {
            EXPECT_EQ(info->name, type);
        }
    }
}

}  // namespace
}  // namespace tv
