/*
 * Shows how far the aircraft has come between its parked place and the level's "Finish". Measure
 * fixes both ends once, and LateUpdate then turns the aircraft's x into a share that drives the
 * fill and the marker.
 */
#include "mini/ProgressBar.h"

#include <algorithm>

#include "mini/GameController.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_COMPONENT(ProgressBar);

void ProgressBar::Describe(Describer& d) {
    d.Field("fill", fill);
    d.Field("marker", marker);
    d.Field("value", value);
}

float ProgressBar::Share(float start, float finish, float x) {
    // Without this test a zero distance would divide by zero. Normally, 600 between 100 and 1100
    // gives 0.5.
    if (finish <= start) return x >= finish ? 1.0f : 0.0f;
    return std::clamp((x - start) / (finish - start), 0.0f, 1.0f);
}

// Once, from the aircraft where it is first seen (parked) and the level the controller shows.
void ProgressBar::Measure() {
    GameController* gc = GameController::instance.get();
    if (measured_ || !gc || !gc->started()) return;
    SceneObject* plane = gc->CurrentPlane.get();
    // Levels count from 1, and a number of 0 or less is treated as the first.
    const size_t level = static_cast<size_t>(std::max(gc->levelno, 1) - 1);
    SceneObject* shown = level < gc->Levels.size() ? gc->Levels[level].get() : nullptr;
    Transform* goal = shown ? shown->transform().Find("Finish") : nullptr;
    // Nothing is stored until both ends are found, so LateUpdate simply tries again next frame.
    if (!plane || !goal) return;
    start_ = plane->transform().position().x;
    finish_ = goal->position().x;
    measured_ = true;
}

void ProgressBar::OnEnable() {
    Measure();
}

void ProgressBar::LateUpdate() {
    Measure();
    GameController* gc = GameController::instance.get();
    if (!measured_ || !gc) return;
    SceneObject* plane = gc->CurrentPlane.get();
    // A lost aircraft (crashed) leaves the bar where it was.
    if (plane) value = Share(start_, finish_, plane->transform().position().x);
    if (Image* bar = fill.get()) bar->setFillAmount(value);
    if (RectTransform* m = marker.get()) {
        // Both anchors take the same x, which moves the marker along its parent while its height
        // is kept.
        m->anchorMin = {value, m->anchorMin.y};
        m->anchorMax = {value, m->anchorMax.y};
    }
}

}  // namespace tv
