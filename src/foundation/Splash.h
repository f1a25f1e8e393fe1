#pragma once
// The start scene's behaviour: keeps the screen awake, grows the splash value by 0.15 a
// second, shows the loading image from 0.75, and at 0.9 offers the app-open ad and loads
// the menu, holding its activation until the value reaches 1 and a second has passed.

#include <memory>
#include <string>

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Splash : public Behaviour {
  public:
    float time = 0;
    bool startLoading = false;
    Ref<SceneObject> loadingimage;

    void Awake() override;
    void Update() override;
    Coroutine LoadingScene(std::string SceneName);
    void Describe(Describer& d) override;

  private:
    std::shared_ptr<AsyncOperation> async_;
};

}  // namespace tv
