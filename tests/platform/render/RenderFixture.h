#pragma once
// A hidden window for GL tests (on a private Xvfb when there is no display).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestDisplay.h"
#include "platform/Window.h"
#include "platform/render/Renderer.h"

namespace tv::gfx::testing {

class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TV_NEED_DISPLAY();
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
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace tv::gfx::testing
