/*
 * Waits in Update until the controller has started, then applies its land type to the backdrops
 * and the main camera, with `applied` barring a second pass.
 */
#include "mini/LandTheme.h"

#include <algorithm>

#include "mini/GameController.h"
#include "platform/view/View.h"

namespace tv {

TV_COMPONENT(LandTheme);

void LandTheme::Land::Describe(Describer& d) {
    d.Field("backdrop", backdrop);
    d.Field("sky", sky);
}

void LandTheme::Describe(Describer& d) {
    d.Field("lands", lands);
    d.Field("applied", applied);
}

void LandTheme::Update() {
    GameController* gc = GameController::instance.get();
    if (applied >= 0 || !gc || !gc->started() || lands.empty()) return;
    // A land type past the list takes the last entry: type 3 with two lands gives index 1.
    Apply(std::clamp(gc->LandIndex, 0, static_cast<int>(lands.size()) - 1));
}

void LandTheme::Apply(int land) {
    applied = land;
    for (size_t i = 0; i < lands.size(); ++i)
        if (SceneObject* b = lands[i].backdrop.get()) b->SetActive(i == static_cast<size_t>(land));
    if (Camera* cam = Camera::main()) cam->backgroundColor = lands[static_cast<size_t>(land)].sky;
}

}  // namespace tv
