#pragma once
// The desktop clipboard: the window system's when there is a video subsystem, otherwise
// a text kept in memory (headless runs and tests).

#include <string>

namespace tv::Clipboard {
void SetText(const std::string& text);
std::string GetText();
}  // namespace tv::Clipboard
