#include "platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Log.h"
#include "platform/render/RenderTarget.h"

namespace tv {

namespace {

// The steady clock has an arbitrary origin, so only differences between two readings mean
// anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool HasDisplayVariable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL_VIDEODRIVER may name a driver that needs no display variable (offscreen, kmsdrm).
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

constexpr double kFrameCap = 1.0 / 60.0;

// SDL only says that X11 is "not available"; the system knows why. Connects to the server that
// DISPLAY names ("[host]:N[.screen]") the way the X library would, and returns the reason it
// cannot be reached, or empty when it can (or DISPLAY is not of that form).
std::string WhyNoXServer(const std::string& display) {
    // The last colon separates host from number, since a host may itself contain colons. For
    // "localhost:10.0" the host is "localhost" and atoi stops at the dot, giving display 10 and so
    // TCP port 6010.
    auto colon = display.rfind(':');
    if (colon == std::string::npos) return {};
    std::string host = display.substr(0, colon);
    int number = std::atoi(display.c_str() + colon + 1);
    int fd = -1, err = 0;
    std::string where;
    if (host.empty() || host == "unix") {
        where = fmt::format("/tmp/.X11-unix/X{}", number);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", where.c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) err = errno;
    } else {
        where = fmt::format("{} port {}", host, 6000 + number);
        addrinfo hints{}, *found = nullptr;
        hints.ai_socktype = SOCK_STREAM;
        int rc = ::getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found);
        if (rc != 0) return fmt::format("DISPLAY={}: {}: {}", display, host, gai_strerror(rc));
        fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
        if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) err = errno;
        ::freeaddrinfo(found);
    }
    if (fd < 0) err = errno;
    if (fd >= 0) ::close(fd);
    if (err == 0) return {};
    return fmt::format("DISPLAY={}: {}: {}", display, where, std::strerror(err));
}

// SDL keeps a D-Bus connection for the video subsystem until SDL_Quit; shut it when the
// last subsystem goes so a closed window leaves nothing behind.
void QuitVideo() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    if (!HasDisplayVariable())
        return fail(
            "No display to open a window on (DISPLAY is not set); run with --headless to play without one.");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With only DISPLAY set, ask for X11 alone: otherwise SDL probes Wayland (printing
    // noise) and falls back to its offscreen driver, which is no window at all.
    if (!(asked && *asked) && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");  // named in newer SDL headers only
    // The click that gives the window the focus is a click like any other. Otherwise SDL
    // drops a press that it reads within 10 ms of the focus arriving: with both read in one
    // frame's events (a window manager that focuses on the press, a slow frame) the first
    // click on a button did nothing and only the second acted.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();  // read before the shutdown clears it
        QuitVideo();
        const char* display = std::getenv("DISPLAY");
        if (!(asked && *asked) && !(wayland && *wayland) && display) {
            std::string x = WhyNoXServer(display);
            if (!x.empty()) why = x;
        }
        return fail("No display to open a window on (" + why + "); run with --headless to play without one.");
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        QuitVideo();
        return fail("No display to open a window on (only SDL's " + driver +
                    " driver is available); run with --headless to play without one.");
    }

    // Without this subsystem SDL reports no gamepad at all, plugged in or not.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warningf("Gamepads are off for this run: {}", SDL_GetError());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        std::string why = SDL_GetError();
        QuitVideo();
        return fail("Cannot open the game window (" + why + "); run with --headless to play without one.");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string why = SDL_GetError();
        return fail("Cannot get OpenGL ES 3.0 for the window (" + why +
                    "); run with --headless to play without one.");
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    w->limit_ = o.vsync && !w->vsync_;
    w->lastSwap_ = Now();
    Log::Infof("Window {}x{} open, GL: {} ({}), vsync {}", w->DrawableWidth(), w->DrawableHeight(),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), w->vsync_ ? "on" : "off");
    return w;
}

Window::~Window() {
    // The order matters: the context belongs to the window, and the window needs the video
    // subsystem.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (window_) QuitVideo();
}

// Drains the queue completely even after a quit event, and passes that event on as well. quit_ is
// updated before the callback runs, so QuitRequested is already true inside it.
bool Window::PumpEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(window_))
            quit_ = true;
        if (onEvent) onEvent(e);
    }
    return !quit_;
}

void Window::Swap() {
    double before = Now();
    SDL_GL_SwapWindow(window_);
    double after = Now();
    lastSwapSeconds_ = after - before;
    // Some drivers (Xvfb, remote desktops) accept a swap interval and then do not wait.
    // After a run of instant swaps on short frames we cap the rate ourselves.
    if (vsync_ && !limit_) {
        bool instant = after - before < 0.001 && after - lastSwap_ < kFrameCap * 0.8;
        fastSwaps_ = instant ? fastSwaps_ + 1 : 0;
        if (fastSwaps_ > 30) limit_ = true;
    }
    if (limit_) {
        double wait = lastSwap_ + kFrameCap - after;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        after = Now();
    }
    lastSwap_ = after;
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool Window::Resize(int width, int height, std::string& error) {
    if (IsFullscreen()) SetFullscreen(false);
    SDL_SetWindowSize(window_, width, height);
    // The window server answers in its own time; the size counts once it has.
    for (int tries = 0; tries < 100 && (Width() != width || Height() != height); ++tries) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    if (Width() != width || Height() != height) {
        error = fmt::format("the window stayed {}x{} when asked for {}x{}", Width(), Height(), width, height);
        return false;
    }
    return true;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warningf("Cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
}

bool Window::IsFullscreen() const {
    // SDL's desktop flag includes the plain full-screen bit, so testing for nonzero covers both
    // modes.
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

gfx::Image Window::ReadPixels() const {
    // Framebuffer 0 is the window itself; without this bind the read would use whichever render
    // target was bound last. The call changes the GL binding although the method is const.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return gfx::ReadFramebufferPixels(DrawableWidth(), DrawableHeight());
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    return gfx::SavePng(ReadPixels(), path, error);
}

}  // namespace tv
