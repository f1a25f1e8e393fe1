// The test binary registers the game's types the way the app does, then runs the tests.

#include <gtest/gtest.h>

#include "app/TypeLists.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tv::RegisterTypes();
    return RUN_ALL_TESTS();
}
