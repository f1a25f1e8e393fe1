#pragma once
// The game in a real window: SDL events in, frames drawn, screenshots out.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace tv {

class Engine;
class Window;
class DesktopInput;
namespace gfx {
class Renderer;
}

class WindowHost {
  public:
    // Opens the window and the renderer; false with one clear line in `error` when it cannot.
    bool Open(Engine& engine, std::string& error, bool hidden = false);
    WindowHost();
    ~WindowHost();

    // One frame: events, the engine's step (which draws), an optional screenshot, the swap.
    // False once the player closed the window, the game quit or a signal asked the run to end.
    bool Frame(double dt);
    // Plays until the window closes (or `seconds` of real time pass, when above 0).
    void Loop(double seconds = 0, const std::string& screenshotAtEnd = "");
    // Saves the next drawn frame as PNG (drawn even while drawing is off).
    bool ScreenshotNextFrame(const std::string& path, double dt, std::string& error);
    // Off: frames run whole but nothing is drawn or shown (a scripted run's fast stretches).
    void SetDrawing(bool on);

    Window& window() { return *window_; }
    // A scripted run sets the tilt itself; the emulated tilt then leaves it alone.
    bool scriptedTilt = false;
    // Where F12 saves its screenshots (the run's data folder); the working folder when empty.
    std::filesystem::path shotFolder;
    // The F12 name at `now` in `folder`: screenshot-YYYYMMDD-HHMMSS.png, with -2, -3, ...
    // added when a file of that name is there already, so no earlier shot is overwritten.
    static std::filesystem::path FreeShotPath(const std::filesystem::path& folder,
                                              std::chrono::system_clock::time_point now);

    // Turns raw SDL events into the engine's input (set by the input layer).
    static void SetEventHandler(std::function<void(const SDL_Event&, Engine&)> handler);

  private:
    struct ScriptedPad;
    void HandleEvent(const SDL_Event& e);
    bool SetPad(const std::string& control, float value, std::string& error);
    std::unique_ptr<ScriptedPad> pad_;
    Engine* engine_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<gfx::Renderer> renderer_;
    std::unique_ptr<DesktopInput> input_;
    std::string pendingShot_, shotError_;
    bool shotOk_ = false;
    bool drawing_ = true;
};

}  // namespace tv
