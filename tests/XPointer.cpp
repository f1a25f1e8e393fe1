/*
 * Plays pointer, button, key and focus changes into the X server over a connection of its own,
 * separate from SDL's. The constructor keeps the connection only if XTest answers, so callers
 * check ok() before any other call. Each action ends in Flush.
 */
#include "XPointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tv::testing {

namespace {
Display* D(void* d) {
    return static_cast<Display*>(d);
}
}  // namespace

XPointer::XPointer() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error_ = "cannot open the X display";
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        error_ = "the X server has no XTest extension";
        XCloseDisplay(d);
        return;
    }
    display_ = d;
}

XPointer::~XPointer() {
    if (display_) XCloseDisplay(D(display_));
}

void XPointer::Flush() {
    // XSync waits until the server has handled the requests; False leaves queued events in place.
    XSync(D(display_), False);
}

void XPointer::MoveTo(SDL_Window* window, int x, int y) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    // XTest wants screen coordinates: a window at (100, 50) and the point (10, 20) give (110, 70).
    XTestFakeMotionEvent(D(display_), -1, wx + x, wy + y, CurrentTime);
    Flush();
}

void XPointer::Button(bool down) {
    XTestFakeButtonEvent(D(display_), 1, down ? True : False, CurrentTime);
    Flush();
}

void XPointer::Key(const char* name, bool down) {
    KeyCode code = XKeysymToKeycode(D(display_), XStringToKeysym(name));
    XTestFakeKeyEvent(D(display_), code, down ? True : False, CurrentTime);
    Flush();
}

void XPointer::Unfocus() {
    XSetInputFocus(D(display_), None, RevertToNone, CurrentTime);
    Flush();
}

void XPointer::Focus(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetInputFocus(D(display_), info.info.x11.window, RevertToNone, CurrentTime);
    Flush();
}

}  // namespace tv::testing
