// The window: a clear refusal with no display, and screenshots of what was drawn.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestDisplay.h"
#include "platform/Window.h"
#include "platform/render/Renderer.h"

namespace tv {
namespace {

// Sets or removes an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // stay valid after setenv or unsetenv. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty optional means the variable was not set, which differs from one set to an empty
    // text, so it is removed again instead of being set to nothing.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the scope; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplayOpenFailsWithOneClearLine) {
    // SDL_VIDEODRIVER goes too, as it could choose a driver such as "dummy" that opens without any
    // display.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    std::string error;
    auto window = Window::Open(WindowOptions{}, &error);
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(Window, ADisplayThatIsNotThereFailsTheSameWay) {
    ScopedEnv display("DISPLAY", ":987"), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    std::string error;
    EXPECT_EQ(Window::Open(WindowOptions{}, &error), nullptr);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    // The system's reason, not an empty "()": no server listens on that display's socket.
    EXPECT_NE(error.find("DISPLAY=:987: /tmp/.X11-unix/X987: "), std::string::npos) << error;
    EXPECT_EQ(error.find("()"), std::string::npos) << error;
}

TEST(Window, OpensAtTheAskedSizeAndSavesScreenshots) {
    TV_NEED_DISPLAY();
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = Window::Open(o, &error);
    ASSERT_TRUE(window) << error;
    // The options leave the size alone, so these are the defaults.
    EXPECT_EQ(window->Width(), 1280);
    EXPECT_EQ(window->Height(), 720);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_TRUE(window->PumpEvents());

    auto renderer = gfx::Renderer::Create(&error);
    ASSERT_TRUE(renderer) << error;
    renderer->BeginFrame(window->DrawableWidth(), window->DrawableHeight());
    renderer->BeginOverlay();
    gfx::Quad q;
    q.rect = gfx::Rect{0, 0, 100, 50};
    q.color = gfx::Rgba(0, 1, 0, 1);
    renderer->DrawQuad(q);
    renderer->EndOverlay();
    renderer->EndFrame();

    const std::string path = (std::filesystem::temp_directory_path() / "tolvara_window_test.png").string();
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // The 4 asks stb_image for four channels whatever the file holds, so pixel (x, y) starts at (y
    // * w + x) * 4, with red at +0 and green at +1. The test reads (10, 10), inside the 100 by 50
    // rectangle, and (300, 200), outside it.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, window->DrawableWidth());
    EXPECT_EQ(h, window->DrawableHeight());
    // The green rectangle is at the top-left of the file, as on screen.
    EXPECT_GT(png[(10 * w + 10) * 4 + 1], 240);
    EXPECT_LT(png[(10 * w + 10) * 4 + 0], 15);
    EXPECT_LT(png[(200 * w + 300) * 4 + 1], 15);
    // The pixels belong to the caller and are released with the library's own function.
    stbi_image_free(png);
    std::filesystem::remove(path);

    // A path that cannot be written must give false and name the file.
    EXPECT_FALSE(window->SaveScreenshot("/nonexistent-dir/shot.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace tv
