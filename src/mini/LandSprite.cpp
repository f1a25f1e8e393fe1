/*
 * Keeps this object's sprite renderer on the picture for the controller's land type, by comparing
 * that type each frame with the index last applied.
 */
#include "mini/LandSprite.h"

#include <algorithm>

#include "mini/GameController.h"
#include "platform/view/Sprites.h"

namespace tv {

TV_COMPONENT(LandSprite);

void LandSprite::Describe(Describer& d) {
    d.Field("sprites", sprites);
}

void LandSprite::OnEnable() {
    Apply();
}

// The controller draws the land type while it starts, after showing the level.
void LandSprite::LateUpdate() {
    GameController* gc = GameController::instance.get();
    if (gc && gc->LandIndex != applied_) Apply();
}

void LandSprite::Apply() {
    GameController* gc = GameController::instance.get();
    auto* picture = GetComponent<SpriteRenderer>();
    // Leaving before `applied_` is set keeps it at -1, so LateUpdate tries again until the
    // controller has started.
    if (!gc || !gc->started() || !picture || sprites.empty()) return;
    applied_ = std::clamp(gc->LandIndex, 0, static_cast<int>(sprites.size()) - 1);
    picture->sprite = sprites[static_cast<size_t>(applied_)];
}

}  // namespace tv
