/*
 * Keeps three lists of bullet references: made_ for membership, due_ for bullets finished in this
 * frame, spare_ for those ready to be taken. Give only queues a bullet; AfterLateUpdate turns it
 * off and moves its record to spare_, and Take hands it out again for the same template or copies
 * a new one.
 */
#include "mini/BulletPool.h"

#include <algorithm>

#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

SceneObject* BulletPool::Take(const SceneObject& projectile, Vector3 at) {
    // Entries whose bullet or template has since been destroyed go first, so the search below
    // cannot return a dead object.
    std::erase_if(spare_, [](const Kept& k) { return !k.bullet || !k.projectile; });
    auto it = std::find_if(spare_.begin(), spare_.end(),
                           [&](const Kept& k) { return k.projectile.get() == &projectile; });
    if (it == spare_.end()) {
        SceneObject* copy = engine_.Instantiate(projectile, at, Quaternion::identity());
        std::erase_if(made_, [](const Kept& k) { return !k.bullet; });
        made_.push_back({Ref<SceneObject>(copy), Ref<SceneObject>(const_cast<SceneObject*>(&projectile))});
        return copy;
    }
    SceneObject* bullet = it->bullet.get();
    spare_.erase(it);
    // As a fresh copy comes: placed, unturned and at rest before it wakes.
    Transform& t = bullet->transform();
    t.setPosition(at);
    t.setRotation(Quaternion::identity());
    if (auto* rb = bullet->GetComponent<Rigidbody2D>()) {
        rb->setVelocity({});
        rb->setAngularVelocity(0);
    }
    bullet->SetActive(true);
    return bullet;
}

bool BulletPool::Give(SceneObject& bullet) {
    bool mine =
        std::any_of(made_.begin(), made_.end(), [&](const Kept& k) { return k.bullet.get() == &bullet; });
    if (!mine || bullet.destroyRequested()) return false;
    // Two hits in one frame queue the bullet once; a double entry would reach spare_ twice and let
    // two shots share one object.
    if (std::none_of(due_.begin(), due_.end(), [&](const Ref<SceneObject>& r) { return r.get() == &bullet; }))
        due_.emplace_back(&bullet);
    return true;
}

void BulletPool::AfterLateUpdate() {
    for (Ref<SceneObject>& r : due_) {
        SceneObject* bullet = r.get();
        if (!bullet || bullet->destroyRequested()) continue;
        // Nothing it had pending carries over (a destroyed bullet's calls would never come).
        for (auto& c : bullet->components())
            if (auto* b = KindCast<Behaviour>(c.get())) b->CancelInvoke();
        bullet->SetActive(false);
        auto made =
            std::find_if(made_.begin(), made_.end(), [&](const Kept& k) { return k.bullet.get() == bullet; });
        if (made != made_.end()) spare_.push_back(*made);
    }
    due_.clear();
}

}  // namespace tv
