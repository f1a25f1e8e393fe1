#pragma once
// The game window: SDL2 with an OpenGL ES 3.0 context. The frame loop pumps events
// through it (each raw SDL event goes to the input layer's callback), draws, and swaps.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Image.h"

union SDL_Event;
struct SDL_Window;

namespace tv {

struct WindowOptions {
    std::string title = "Tolvara";
    int width = 1280, height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;    // with no vsync the swap sleeps to hold 60 frames a second
    bool hidden = false;  // offscreen work (tests, benchmarks) still needs a GL context
};

class Window {
  public:
    // Opens the window and makes its context current. With no display (or no GL ES 3)
    // it returns null and puts one line in `error` saying so and pointing at --headless.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: the window keeps track of quitting, then hands the
    // event on. Returns false once the user asked to close the window.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& onEvent = {});
    bool QuitRequested() const { return quit_; }

    // Shows the drawn frame; without vsync waits so frames are at least 1/60 s apart.
    void Swap();
    // How long the last Swap waited on the driver to show the frame (a software rasteriser
    // draws it then), without the wait Swap adds itself to hold 60 frames a second.
    double LastSwapSeconds() const { return lastSwapSeconds_; }

    int Width() const;  // window size in screen coordinates
    int Height() const;
    int DrawableWidth() const;  // framebuffer size in pixels (what the renderer draws)
    int DrawableHeight() const;

    // Another size in screen coordinates, as dragging the window's edge gives; false with
    // the reason when the window did not take it (it stays as it was).
    bool Resize(int width, int height, std::string& error);
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool HasVsync() const { return vsync_; }
    void SetTitle(const std::string& title);

    // The back buffer as drawn so far this frame (call before Swap).
    gfx::Image ReadPixels() const;
    // ReadPixels() written to a PNG; false with the reason in `error` when it cannot be.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    SDL_Window* Native() const { return window_; }

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool vsync_ = false;   // the driver holds the swap to the display's rate
    bool limit_ = false;   // we hold it ourselves
    int fastSwaps_ = 0;    // swaps that returned at once although vsync was granted
    double lastSwap_ = 0;  // seconds, steady clock
    double lastSwapSeconds_ = 0;
};

}  // namespace tv
