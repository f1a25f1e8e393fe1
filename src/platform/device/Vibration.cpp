/*
 * Counts each buzz and then calls the installed handler, if there is one. Resetting clears the
 * count but keeps the handler.
 */
#include "platform/device/Vibration.h"

namespace tv::Handheld {

namespace {
struct State {
    int count = 0;
    std::function<void()> handler;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Vibrate() {
    ++S().count;
    if (S().handler) S().handler();
}
int vibrations() {
    return S().count;
}
void SetVibrateHandler(std::function<void()> handler) {
    S().handler = std::move(handler);
}
void ResetVibrations() {
    S().count = 0;
}

}  // namespace tv::Handheld
