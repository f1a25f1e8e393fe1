#pragma once
// The mini mode's gun bullets, used again instead of copied anew for every shot: a bullet
// that is done (it hit something or its time ran out) is put aside inactive at the end of
// the frame, where a destroyed object would go, and the next shot of the same template
// takes it back clean: at the muzzle, unturned, at rest, with nothing pending. From the
// shot on it is the same as a fresh copy; until the end of the frame it is still there, as
// a destroyed one would be (a second hit in the same step is still heard).
//
// Made by the mini controller when its scene starts; shots fired without one are plain
// copies that are destroyed as before.

#include <vector>

#include "platform/Engine.h"

namespace tv {

class BulletPool final : public EngineSystem {
  public:
    explicit BulletPool(Engine& engine) : engine_(engine) {}

    // A bullet of `projectile` at `at`, live.
    SceneObject* Take(const SceneObject& projectile, Vector3 at);
    // Sets a bullet of the pool aside at the end of this frame; false for any other object.
    bool Give(SceneObject& bullet);

    // Last, just before the frame's destroyed objects go.
    int Order() const override { return 1000; }
    void AfterLateUpdate() override;

    std::size_t spare() const { return spare_.size(); }

  private:
    struct Kept {
        Ref<SceneObject> bullet;
        Ref<SceneObject> projectile;  // the template it was copied from
    };
    Engine& engine_;
    std::vector<Kept> made_;             // every bullet it made that is still there
    std::vector<Kept> spare_;            // set aside, inactive
    std::vector<Ref<SceneObject>> due_;  // done in this frame
};

}  // namespace tv
