/*
 * Keeps a single notice and the time it ends on the engine's unscaled clock; a new one replaces
 * the old.
 */
#include "platform/device/Notice.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv::Notice {

namespace {
std::string g_text;
double g_until = 0;
// Without an engine time stands at 0, so a notice then keeps its full duration.
double Now() {
    return Engine::HasCurrent() ? Engine::Current().unscaledTime() : 0.0;
}
}  // namespace

void Show(const std::string& text, float seconds) {
    g_text = text;
    g_until = Now() + seconds;
    Log::Infof("Notice: {}", text);
}

std::string Current() {
    return Remaining() > 0 ? g_text : std::string();
}
float Remaining() {
    double left = g_until - Now();
    return left > 0 ? static_cast<float>(left) : 0.0f;
}
void Clear() {
    g_text.clear();
    g_until = 0;
}

}  // namespace tv::Notice
