/*
 * Passes text to and from SDL's clipboard when video is running, and otherwise to and from g_text.
 * SetText keeps g_text in both cases, but with video GetText ignores it, so a later copy by
 * another program wins.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/Utf8.h"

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
    std::string out = g_text;
    if (HasVideo()) {
        // SDL hands over this buffer, so it is copied and then released with SDL_free.
        char* t = SDL_GetClipboardText();
        out = t ? t : "";
        SDL_free(t);
    }
    // Another program may have put anything there; the game only ever takes text from it.
    if (!Utf8::IsValid(out)) {
        static bool warned = false;
        if (!warned)
            Log::Warning(
                "The clipboard holds text that is not valid UTF-8; it is read with U+FFFD in place of the "
                "bad bytes");
        warned = true;
        out = Utf8::Repaired(out);
    }
    return out;
}

}  // namespace tv::Clipboard
