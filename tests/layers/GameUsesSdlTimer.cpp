// A game file that reaches past the platform for the window library's clock.
#include <SDL_timer.h>

unsigned GameTicks() {
    return SDL_GetTicks();
}
