#pragma once
// Short notices to the player ("Copied to the clipboard"), shown for a few seconds of
// real time over whatever is on screen. The interface draws the current one.

#include <functional>
#include <string>

namespace tv::Notice {
void Show(const std::string& text, float seconds = 3.0f);
// The notice on screen now, or empty.
std::string Current();
// Real time left for the current notice.
float Remaining();
void Clear();
}  // namespace tv::Notice
