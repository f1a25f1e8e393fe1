#include "platform/device/Clipboard.h"

#include <SDL.h>

#include "platform/Log.h"

namespace tv::Clipboard {

namespace {
std::string g_text;
bool HasVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

void SetText(const std::string& text) {
    g_text = text;
    if (HasVideo() && SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warningf("The clipboard refused the text: {}", SDL_GetError());
}

std::string GetText() {
    if (!HasVideo()) return g_text;
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

}  // namespace tv::Clipboard
