#include "mini/ContentWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"

namespace tv {

float ContentWindow::Reach(const SceneObject& o) {
    // Each shape bounded by a disc about its transform: the offset and the farthest point of
    // the shape, times the largest scale; then how far that transform sits from the object.
    float x = o.transform().position().x, reach = 0;
    for (const Collider2D* c : o.GetComponentsInChildren<Collider2D>(true)) {
        float far = 0;
        if (auto* box = dynamic_cast<const BoxCollider2D*>(c))
            far = std::hypot(box->size.x, box->size.y) / 2;
        else if (auto* circle = dynamic_cast<const CircleCollider2D*>(c))
            far = std::fabs(circle->radius);
        else if (auto* polygon = dynamic_cast<const PolygonCollider2D*>(c))
            for (Vector2 p : polygon->points) far = std::max(far, p.magnitude());
        Vector3 s = c->transform().lossyScale();
        float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        Vector3 at = c->transform().position();
        float from = std::hypot(at.x - x, at.y - o.transform().position().y);
        reach = std::max(reach, from + (c->offset.magnitude() + far) * scale);
    }
    return reach;
}

void ContentWindow::Hold(SceneObject& level, float viewX) {
    waiting_.clear();
    next_ = 0;
    for (Transform* child : level.transform().children()) {
        SceneObject& o = child->object();
        float x = child->position().x;
        if (!o.activeSelf() || x <= viewX + kAhead) {
            live_.push_back({Ref<SceneObject>(&o), kUnmeasured});  // a hidden one is kept as the level has it
            continue;
        }
        o.SetActive(false);
        waiting_.push_back({x, Ref<SceneObject>(&o)});
    }
    std::stable_sort(waiting_.begin(), waiting_.end(),
                     [](const Waiting& a, const Waiting& b) { return a.x < b.x; });
}

void ContentWindow::Track(SceneObject* spawned) {
    if (spawned) live_.push_back({Ref<SceneObject>(spawned), Reach(*spawned)});
}

void ContentWindow::Follow(float viewX) {
    for (; next_ < waiting_.size() && waiting_[next_].x <= viewX + kAhead; ++next_)
        if (SceneObject* o = waiting_[next_].object.get()) {
            o->SetActive(true);
            live_.push_back({Ref<SceneObject>(o), Reach(*o)});
        }
    Engine& engine = Engine::Current();
    if (engine.frameCount() - lastRetire_ < kRetireEvery) return;
    lastRetire_ = engine.frameCount();
    std::erase_if(live_, [&](Live& live) {
        SceneObject* o = live.object.get();
        if (!o || o->destroyRequested()) return true;
        if (!o->activeInHierarchy()) return false;  // waiting, or hidden by the game
        if (o->CompareTag("BG")) return false;      // the collector's, once it has counted it
        // Measured once it shows: a row makes its copies then.
        if (live.reach < 0) live.reach = Reach(*o);
        Vector3 p = o->transform().position();
        if (p.x + live.reach >= viewX - kBehind && p.y >= kBelow) return false;
        engine.Destroy(o);
        return true;
    });
}

}  // namespace tv
