#pragma once
// Whether the application is in the foreground. On the desktop it goes to the background
// when the window loses focus or is minimised, and while a full-screen house ad covers the
// game (as an ad's own screen would on a phone). Each change pauses or resumes the
// application (every behaviour's OnApplicationPause) and is raised to subscribers.
//
// The window calls SetWindowFocused / SetWindowMinimised from its events.

#include "platform/ads/AdTypes.h"

namespace tv {

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);  // "Foreground", "Background"

class AppStateNotifier {
  public:
    static AppStateNotifier& Get();
    static void Reset();

    void SetWindowFocused(bool focused);
    void SetWindowMinimised(bool minimised);
    void SetCoveredByAd(bool covered);

    AppState state() const;
    // A full-screen ad is over the game (it takes the pointer and the back key).
    bool coveredByAd() const { return covered_; }
    AdSignal<AppState> onStateChanged;

  private:
    void Apply(bool wasBackground);

    bool unfocused_ = false;
    bool minimised_ = false;
    bool covered_ = false;
};

}  // namespace tv
