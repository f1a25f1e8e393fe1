#pragma once
// A player's pointer and keys on the X server the test's window is on (the XTest extension):
// the events come to the game through the server and SDL, as a real mouse's do.

#include <string>

struct SDL_Window;

namespace tv::testing {

class XPointer {
  public:
    // Connects to the display of DISPLAY; ok() is false, with error(), when it cannot.
    XPointer();
    ~XPointer();
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;
    bool ok() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }

    // Moves the pointer to a point of the window (pixels from its top-left corner).
    void MoveTo(SDL_Window* window, int x, int y);
    // The left button down, or up, where the pointer is.
    void Button(bool down);
    // A key down or up, by its X key name ("Escape").
    void Key(const char* name, bool down);
    // The keyboard focus goes elsewhere, or to the window, as a window manager gives it
    // (a click on another window, then on the game's).
    void Unfocus();
    void Focus(SDL_Window* window);

  private:
    void Flush();
    void* display_ = nullptr;
    std::string error_;
};

}  // namespace tv::testing
