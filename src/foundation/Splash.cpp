#include "foundation/Splash.h"

#include "monetisation/AdsManager.h"
#include "platform/Log.h"

namespace tv {

TV_COMPONENT(Splash);

void Splash::Describe(Describer& d) {
    d.Field("time", time);
    d.Field("startLoading", startLoading);
    d.Field("loadingimage", loadingimage);
}

void Splash::Awake() {
    Screen::setSleepTimeout(Screen::NeverSleep);
}

void Splash::Update() {
    if (startLoading) return;
    time += Time::deltaTime() * 0.15f;
    if (time >= 0.75f && loadingimage && !loadingimage->activeSelf()) loadingimage->SetActive(true);
    if (time >= 0.9f) {
        if (loadingimage) loadingimage->SetActive(false);
        Log::Info("call");
        // With no ad manager in the build the splash still goes on to the menu.
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdIfAvailable();
        StartCoroutine(LoadingScene("Menu"));
        startLoading = true;
    }
}

Coroutine Splash::LoadingScene(std::string SceneName) {
    async_ = SceneManager::LoadSceneAsync(SceneName);
    async_->allowSceneActivation = false;
    while (time < 1.0f) {
        if (async_->failed()) {
            // Waiting on would hold the splash forever; the log says which scene is missing.
            Log::Errorf("The splash could not load the scene \"{}\".", SceneName);
            co_return;
        }
        time += Mathf::Clamp01(async_->progress() / 3.0f);
        co_await NextFrame{};
    }
    co_await WaitForSeconds{1.0f};
    async_->allowSceneActivation = true;
    StopAllCoroutines();
}

}  // namespace tv
