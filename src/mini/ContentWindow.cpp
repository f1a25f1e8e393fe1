#include "mini/ContentWindow.h"

#include <algorithm>

namespace tv {

void ContentWindow::Hold(SceneObject& level, float viewX) {
    waiting_.clear();
    next_ = 0;
    for (Transform* child : level.transform().children()) {
        SceneObject& o = child->object();
        float x = child->position().x;
        if (!o.activeSelf() || x <= viewX + kAhead) {
            live_.emplace_back(&o);  // a hidden one is kept as the level has it
            continue;
        }
        o.SetActive(false);
        waiting_.push_back({x, Ref<SceneObject>(&o)});
    }
    std::stable_sort(waiting_.begin(), waiting_.end(),
                     [](const Waiting& a, const Waiting& b) { return a.x < b.x; });
}

void ContentWindow::Track(SceneObject* spawned) {
    if (spawned) live_.emplace_back(spawned);
}

void ContentWindow::Follow(float viewX) {
    for (; next_ < waiting_.size() && waiting_[next_].x <= viewX + kAhead; ++next_)
        if (SceneObject* o = waiting_[next_].object.get()) {
            o->SetActive(true);
            live_.emplace_back(o);
        }
    Engine& engine = Engine::Current();
    if (engine.frameCount() - lastRetire_ < kRetireEvery) return;
    lastRetire_ = engine.frameCount();
    std::erase_if(live_, [&](const Ref<SceneObject>& ref) {
        SceneObject* o = ref.get();
        if (!o || o->destroyRequested()) return true;
        if (!o->activeInHierarchy()) return false;  // waiting, or hidden by the game
        Vector3 p = o->transform().position();
        if (p.x >= viewX - kBehind && p.y >= kBelow) return false;
        engine.Destroy(o);
        return true;
    });
}

}  // namespace tv
