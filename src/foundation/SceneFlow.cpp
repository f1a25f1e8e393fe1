/*
 * Coroutines for changing scenes and for the wait around an advertisement. Both loading variants
 * hand their arguments to Follow, which starts the load and reports progress once a frame until it
 * is done; a failure is logged and ends the routine. The ad breaks wait, use the ad manager if
 * there is one, and finish by cancelling the controller's delayed calls.
 */
#include "foundation/SceneFlow.h"

#include "monetisation/AdsManager.h"
#include "platform/Log.h"

namespace tv::SceneFlow {

namespace {
// Name and callback are taken by value because the coroutine outlives the call that starts it.
Coroutine Follow(std::string sceneName, ProgressDisplay show, float firstWait) {
    if (firstWait > 0) co_await WaitForSeconds{firstWait};
    auto op = SceneManager::LoadSceneAsync(sceneName);
    while (!op->isDone()) {
        if (op->failed()) {
            Log::Errorf("The scene \"{}\" could not be loaded.", sceneName);
            co_return;
        }
        if (show) show(Mathf::Clamp01(op->progress()));
        co_await NextFrame{};
    }
}
}  // namespace

Coroutine MenuLoading(std::string sceneName, ProgressDisplay show) {
    return Follow(std::move(sceneName), std::move(show), 1.0f);
}

Coroutine LevelLoading(std::string sceneName, ProgressDisplay show) {
    return Follow(std::move(sceneName), std::move(show), 0.0f);
}

Coroutine LevelAdBreak(Ref<Behaviour> controller, int i, float pauseTimeScale, AdBreakPanels panels) {
    Log::Info("Coroutine started");
    // With a time scale of 0.001 the pause case waits 0.0015 scaled seconds.
    co_await WaitForSeconds{i == 1 ? 1.5f * pauseTimeScale : 1.5f};
    panels.adLoading->SetActive(false);
    // With no ad manager the player still gets the panel.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstitail();
        ads->ShowRectBanner();
    }
    Log::Info("Coroutine resumed after 2 seconds");
    // Any other number shows no panel.
    if (i == 3)
        panels.failed->SetActive(true);
    else if (i == 2)
        panels.complete->SetActive(true);
    else if (i == 1)
        panels.pause->SetActive(true);
    controller->CancelInvoke();
}

Coroutine MenuAdBreak(Ref<Behaviour> controller) {
    Log::Info("Coroutine started");
    co_await WaitForSeconds{1.5f};
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstitail();
        ads->hideBanner();
    }
    Log::Info("Coroutine resumed after 2 seconds");
    controller->CancelInvoke();
}

}  // namespace tv::SceneFlow
