/*
 * Opens a hidden window and then a renderer before each test, and skips the test when DISPLAY is
 * unset or empty.
 */
#pragma once
// A hidden window for GL tests; the tests skip when there is no display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/render/Renderer.h"

namespace tv::gfx::testing {

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: windowed drawing is not tested here";
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window = Window::Open(o, &error);
        ASSERT_TRUE(window) << error;
        renderer = Renderer::Create(&error);
        ASSERT_TRUE(renderer) << error;
    }
    void TearDown() override {
        // The renderer goes first, while the window it draws with still exists; after a skipped
        // setup both are null and reset does nothing.
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace tv::gfx::testing
