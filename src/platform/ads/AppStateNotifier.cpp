/*
 * Combines three independent causes, lost focus, minimising and a covering ad, into one foreground
 * or background state. Each setter notes the old state, changes its own flag and lets Apply act
 * only on a real change.
 */
#include "platform/ads/AppStateNotifier.h"

#include <memory>

#include "platform/Engine.h"

namespace tv {

namespace {
std::unique_ptr<AppStateNotifier>& Slot() {
    static std::unique_ptr<AppStateNotifier> slot = std::make_unique<AppStateNotifier>();
    return slot;
}
}  // namespace

const char* AppStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

AppStateNotifier& AppStateNotifier::Get() {
    return *Slot();
}
void AppStateNotifier::Reset() {
    // Destroys the old notifier, so references obtained from Get before this must not be used.
    Slot() = std::make_unique<AppStateNotifier>();
}

AppState AppStateNotifier::state() const {
    return unfocused_ || minimised_ || covered_ ? AppState::Background : AppState::Foreground;
}

void AppStateNotifier::Apply(bool wasBackground) {
    bool isBackground = state() == AppState::Background;
    // If an ad covers a window that is already unfocused, the state was background before and
    // after, so nothing is paused or raised twice.
    if (isBackground == wasBackground) return;
    // The engine is switched first, so subscribers run after its pause state has been set.
    if (Engine::HasCurrent()) Engine::Current().SetApplicationPaused(isBackground);
    onStateChanged.Raise(state());
}

void AppStateNotifier::SetWindowFocused(bool focused) {
    bool was = state() == AppState::Background;
    unfocused_ = !focused;
    Apply(was);
}

void AppStateNotifier::SetWindowMinimised(bool minimised) {
    bool was = state() == AppState::Background;
    minimised_ = minimised;
    Apply(was);
}

void AppStateNotifier::SetCoveredByAd(bool covered) {
    bool was = state() == AppState::Background;
    covered_ = covered;
    Apply(was);
}

}  // namespace tv
