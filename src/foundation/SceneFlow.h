#pragma once
// The loading routine and the ad break, once for every scene controller. A controller
// starts them on itself, so they end with its scene:
//
//   StartCoroutine(SceneFlow::MenuLoading("Game_Play", [this](float p) { fillbar->setFillAmount(p); }));
//   StartCoroutine(SceneFlow::LevelAdBreak(this, 2, 0.001f, {adloadingpanel, pausePanel, completePanel,
//   failedPanel}));
//
// The splash's own variant is Splash::LoadingScene.

#include <functional>
#include <string>

#include "platform/Engine.h"

namespace tv {

namespace SceneFlow {

// Shows a load's progress (0 to 1) on the controller's fill bar.
using ProgressDisplay = std::function<void(float progress)>;

// Menu variant: waits 1 s, then loads `sceneName` (activated as soon as it is ready) and
// shows the progress each frame until it is done.
Coroutine MenuLoading(std::string sceneName, ProgressDisplay show);
// Level variant: the same with no first wait.
Coroutine LevelLoading(std::string sceneName, ProgressDisplay show);

// The panels of a level scene's ad break.
struct AdBreakPanels {
    Ref<SceneObject> adLoading;  // shown by the caller before the break, hidden by it
    Ref<SceneObject> pause;      // argument 1
    Ref<SceneObject> complete;   // argument 2
    Ref<SceneObject> failed;     // argument 3 (failure or game over)
};

// Level ad break: "Coroutine started"; 1.5 s (in the pause case, argument 1, the caller has
// lowered the time scale to `pauseTimeScale`, and the wait is 1.5 × that in scaled time, so
// again 1.5 real seconds); hide the ad-loading panel; interstitial, then rectangle banner;
// "Coroutine resumed after 2 seconds"; show the panel the argument names; cancel the
// controller's delayed calls.
Coroutine LevelAdBreak(Ref<Behaviour> controller, int i, float pauseTimeScale, AdBreakPanels panels);

// Menu ad break: "Coroutine started"; 1.5 s; interstitial, then hide the banner;
// "Coroutine resumed after 2 seconds"; cancel the controller's delayed calls.
Coroutine MenuAdBreak(Ref<Behaviour> controller);

}  // namespace SceneFlow

}  // namespace tv
