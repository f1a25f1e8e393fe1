#include "app/WindowHost.h"

#include <SDL.h>
#include <fmt/chrono.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/RunStop.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scripting.h"
#include "platform/Window.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/device/Vibration.h"
#include "platform/input/DesktopInput.h"
#include "platform/render/Renderer.h"
#include "platform/view/View.h"

namespace tv {

namespace {
// One handler is shared by all hosts; the local static is built on first use, so it can be set
// before a window exists.
std::function<void(const SDL_Event&, Engine&)>& Handler() {
    static std::function<void(const SDL_Event&, Engine&)> h;
    return h;
}
}  // namespace

// The key a keyboard sends for the game's key code (the first scancode the desktop input reads as it).
static SDL_Scancode ScancodeOf(KeyCode key) {
    for (int c = 0; c < SDL_NUM_SCANCODES; ++c)
        if (DesktopInput::KeyFromScancode(static_cast<SDL_Scancode>(c)) == key)
            return static_cast<SDL_Scancode>(c);
    return SDL_SCANCODE_UNKNOWN;
}

void WindowHost::SetEventHandler(std::function<void(const SDL_Event&, Engine&)> handler) {
    Handler() = std::move(handler);
}

// A scripted run's gamepad: a virtual pad SDL reports as plugged in, so its presses take the
// path a real pad's do (the device appears, its events reach the desktop input).
struct WindowHost::ScriptedPad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;

    ~ScriptedPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
        if (controller) SDL_GameControllerClose(controller);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    static std::unique_ptr<ScriptedPad> Attach(std::string& error) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Scripted gamepad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            error = std::string("no gamepad could be made: ") + SDL_GetError();
            return nullptr;
        }
        auto pad = std::make_unique<ScriptedPad>();  // from here on, it undoes what it set
        pad->id = SDL_JoystickGetDeviceInstanceID(index);
        // SDL drops a pad's input while no window of the game has the focus (a player's pad
        // then leaves the game alone); a scripted run's pad acts either way, as a hidden
        // window or a server with no window manager never gets the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Opened here too, so that a press made before the game has seen the pad arrive
        // still becomes the pad's events.
        pad->controller = SDL_GameControllerOpen(index);
        if (!pad->controller) {
            error = std::string("no gamepad could be made: ") + SDL_GetError();
            return nullptr;
        }
        return pad;
    }
};

WindowHost::WindowHost() = default;

bool WindowHost::SetPad(const std::string& control, float value, std::string& error) {
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(control.c_str());
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(control.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID && axis == SDL_CONTROLLER_AXIS_INVALID) {
        error = "unknown gamepad control \"" + control + "\"";
        return false;
    }
    if (!pad_) pad_ = ScriptedPad::Attach(error);
    if (!pad_) return false;
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(pad_->controller);
    // The virtual pad's buttons and axes are numbered as the controller's own; a trigger
    // reads its axis's whole range, bottom to top, as released to fully pressed.
    bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    float raw = trigger ? -32768.0f + std::clamp(value, 0.0f, 1.0f) * 65535.0f : value * 32767.0f;
    int rc = button != SDL_CONTROLLER_BUTTON_INVALID
                 ? SDL_JoystickSetVirtualButton(joystick, button, value > 0.5f ? 1 : 0)
                 : SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
    if (rc != 0) {
        error = "the gamepad refused " + control + ": " + SDL_GetError();
        return false;
    }
    return true;
}

WindowHost::~WindowHost() {
    if (engine_) {
        engine_->SetFrameInput({});
        if (auto* rs = engine_->FindSystem<RenderSystem>()) rs->SetRenderer(nullptr, {});
    }
    Scripting::SetScreenshotHook({});
    Scripting::SetDrawHook({});
    Scripting::SetPointerHook({});
    Scripting::SetPadHook({});
    Scripting::SetWindowSizeHook({});
    Scripting::SetKeyHook({});
    Handheld::SetVibrateHandler({});
    pad_.reset();
    renderer_.reset();
    window_.reset();
}

bool WindowHost::Open(Engine& engine, std::string& error, bool hidden) {
    engine_ = &engine;
    input_ = std::make_unique<DesktopInput>();
    Handheld::SetVibrateHandler([in = input_.get()] { in->Rumble(); });
    // The run's own handlers note SIGTERM and SIGINT (RunStop); SDL's would only queue a
    // window close that a scripted run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WindowOptions opt;
    opt.hidden = hidden;
    window_ = Window::Open(opt, &error);
    if (!window_) return false;
    renderer_ = gfx::Renderer::Create(&error);
    if (!renderer_) {
        window_.reset();
        return false;
    }
    drawing_ = false;
    SetDrawing(true);
    engine.SetFrameInput([this](InputState& in, float dt) {
        Vector3 scripted = in.acceleration;
        input_->EndFrame(in, dt);
        if (scriptedTilt) in.acceleration = scripted;
    });
    Window* w = window_.get();
    engine.input().screenWidth = window_->DrawableWidth();
    engine.input().screenHeight = window_->DrawableHeight();
    // Scripted presses travel the real path: an SDL event in the window's queue.
    Scripting::SetPointerHook([w](float x, float y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(w->Native());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(x / 1920.0f * static_cast<float>(w->Width()));
        e.button.y = static_cast<int>((1.0f - y / 1080.0f) * static_cast<float>(w->Height()));
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = e.button.windowID;
        move.motion.x = e.button.x;
        move.motion.y = e.button.y;
        SDL_PushEvent(&move);
        SDL_PushEvent(&e);
    });
    Scripting::SetPadHook([this](const std::string& control, float value, std::string& err) {
        return SetPad(control, value, err);
    });
    Scripting::SetWindowSizeHook(
        [this](int width, int height, std::string& err) { return window_->Resize(width, height, err); });
    Scripting::SetKeyHook([w](KeyCode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(w->Native());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = ScancodeOf(key);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        SDL_PushEvent(&e);
    });
    return true;
}

void WindowHost::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            // Losing focus or being minimised reaches the game as the application pausing.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Releases made while another window has the focus may not arrive here, so held
                // input is let go now.
                input_->ReleaseAll(engine_->input());
                AppStateNotifier::Get().SetWindowFocused(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                AppStateNotifier::Get().SetWindowFocused(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                input_->ReleaseAll(engine_->input());
                AppStateNotifier::Get().SetWindowMinimised(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                AppStateNotifier::Get().SetWindowMinimised(false);
                break;
            default:
                break;
        }
    }
    // Key repeats are skipped, so holding F11 toggles once.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_F11) window_->ToggleFullscreen();
        if (e.key.keysym.sym == SDLK_F12)
            pendingShot_ = FreeShotPath(shotFolder, std::chrono::system_clock::now()).string();
    }
    input_->Handle(e, engine_->input());
    if (Handler()) Handler()(e, *engine_);
}

bool WindowHost::Frame(double dt) {
    InputState& in = engine_->input();
    bool open = window_->PumpEvents([this](const SDL_Event& e) { HandleEvent(e); });
    in.screenWidth = window_->DrawableWidth();
    in.screenHeight = window_->DrawableHeight();
    // The engine plays the logical frames this real frame reaches; each one eases the
    // emulated tilt by its own length and rolls the presses over once it has seen them, so
    // a press made between real frames reaches the next logical frame, however many real
    // frames come before it.
    const auto workBegan = std::chrono::steady_clock::now();
    engine_->Advance(dt);
    const double work = std::chrono::duration<double>(std::chrono::steady_clock::now() - workBegan).count();
    if (!pendingShot_.empty()) {
        std::string err;
        shotOk_ = window_->SaveScreenshot(pendingShot_, &err);
        shotError_ = err;
        if (shotOk_)
            Log::Infof("Screenshot saved: {}", pendingShot_);
        else
            Log::Errorf("Screenshot {} could not be saved: {}", pendingShot_, err);
        pendingShot_.clear();
    }
    if (drawing_) {
        window_->Swap();
        // The frame's work for the frame budget: the play and the drawing, and on a software
        // rasteriser the swap too (it draws the pixels then); a GPU's swap is mostly the wait
        // for the display, which is not work.
        engine_->System<RenderSystem>().FrameTook(
            work + (renderer_->SoftwareRasterizer() ? window_->LastSwapSeconds() : 0.0));
    }
    // The game's quit (EXIT → YES) and SIGTERM or SIGINT end the window as closing it does.
    return open && !RunStop::Requested();
}

std::filesystem::path WindowHost::FreeShotPath(const std::filesystem::path& folder,
                                               std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::string stem = fmt::format("screenshot-{:%Y%m%d-%H%M%S}", local);
    std::error_code ec;
    std::filesystem::path path = folder / (stem + ".png");
    // Asks about the name itself, so a link with a missing target also counts as taken. A second
    // shot within the same second gets -2.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, ec)); ++n)
        path = folder / fmt::format("{}-{}.png", stem, n);
    return path;
}

void WindowHost::SetDrawing(bool on) {
    if (on == drawing_ || !engine_) return;
    drawing_ = on;
    if (!on) {
        engine_->System<RenderSystem>().SetRenderer(nullptr, {});
        return;
    }
    Window* w = window_.get();
    // The size is asked for through the callback, so a resize needs no new call here.
    engine_->System<RenderSystem>().SetRenderer(renderer_.get(), [w](int& width, int& height) {
        width = w->DrawableWidth();
        height = w->DrawableHeight();
    });
}

bool WindowHost::ScreenshotNextFrame(const std::string& path, double dt, std::string& error) {
    bool was = drawing_;
    SetDrawing(true);
    pendingShot_ = path;
    Frame(dt);
    SetDrawing(was);
    if (!shotOk_) error = shotError_.empty() ? "the screenshot could not be saved" : shotError_;
    return shotOk_;
}

void WindowHost::Loop(double seconds, const std::string& screenshotAtEnd) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now(), last = start;
    for (;;) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        double elapsed = std::chrono::duration<double>(now - start).count();
        // The time check comes before the frame, so the closing screenshot comes from one extra
        // frame of 1/60 s.
        if (seconds > 0 && elapsed >= seconds) {
            if (!screenshotAtEnd.empty()) {
                std::string err;
                if (!ScreenshotNextFrame(screenshotAtEnd, 1.0 / 60.0, err)) Log::Error(err);
            }
            return;
        }
        // The first pass can measure no time at all, so a 1/60 s step is used instead of zero.
        if (!Frame(dt > 0 ? dt : 1.0 / 60.0)) return;
    }
}

}  // namespace tv
