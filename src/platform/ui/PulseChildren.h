#pragma once
// Makes a panel's children pulse one after another (a blinking highlight, a row of
// hints): each active child grows by up to `scaleAmount` and, with `minAlpha` below 1,
// fades down to it, once per `period` seconds, each child `stagger` seconds behind the
// one before. Switching it off puts the children back as they were. Real time unless
// `useScaledTime` is on.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class PulseChildren final : public Behaviour {
  public:
    float scaleAmount = 0.1f;
    float minAlpha = 1.0f;
    float period = 1.0f;
    float stagger = 0.15f;
    bool useScaledTime = false;

    // 0..1: how far into its pulse child `index` is at `seconds` (0 rest, 1 peak).
    float PulseAt(float seconds, int index) const;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Rest {
        Ref<SceneObject> child;
        Vector3 scale;
    };
    Rest& RestOf(SceneObject& child);
    std::vector<Rest> rests_;
    float time_ = 0.0f;
};

}  // namespace tv
