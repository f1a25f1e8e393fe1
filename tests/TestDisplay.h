#pragma once
// A display for the tests that need a window. With DISPLAY set they use it; without one the
// test process starts a private Xvfb of its own (it picks a free display number itself and
// writes it to a pipe, -displayfd, so any number of test processes can start theirs at once)
// and keeps it until the process ends. A test that cannot get a display fails: window tests
// never skip.
//
//   TEST(Window, Opens) { TV_NEED_DISPLAY(); ... }

#include <gtest/gtest.h>

#include <string>

namespace tv::testing {

// True once DISPLAY names a display to open windows on; false with the reason in `error`.
bool EnsureDisplay(std::string& error);
// As EnsureDisplay, but always the process's private Xvfb, also when DISPLAY names another:
// for tests that move the pointer and press keys on the server (a developer's own desktop
// is left alone).
bool EnsurePrivateDisplay(std::string& error);

}  // namespace tv::testing

#define TV_NEED_PRIVATE_DISPLAY()                                          \
    do {                                                                   \
        std::string tv_display_error;                                      \
        ASSERT_TRUE(::tv::testing::EnsurePrivateDisplay(tv_display_error)) \
            << "a window test needs a display: " << tv_display_error;      \
    } while (false)

#define TV_NEED_DISPLAY()                                             \
    do {                                                              \
        std::string tv_display_error;                                 \
        ASSERT_TRUE(::tv::testing::EnsureDisplay(tv_display_error))   \
            << "a window test needs a display: " << tv_display_error; \
    } while (false)
