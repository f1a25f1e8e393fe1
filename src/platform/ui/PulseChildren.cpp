/*
 * Advances a clock each frame and derives every active child's scale and optional fade from it. A
 * child's resting scale is recorded when it is first pulsed, and each frame scales from that
 * record, so growth never compounds. Disabling restores the scales and drops the records.
 */
#include "platform/ui/PulseChildren.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"

namespace tv {

TV_COMPONENT(PulseChildren);

void PulseChildren::Describe(Describer& d) {
    d.Field("scaleAmount", scaleAmount);
    d.Field("minAlpha", minAlpha);
    d.Field("period", period);
    d.Field("stagger", stagger);
    d.Field("useScaledTime", useScaledTime);
}

// A raised cosine that stays at 0 until the child's turn comes. With period 1 and stagger 0.15,
// child 2 at 0.8 s has t = 0.5, its peak of 1.
float PulseChildren::PulseAt(float seconds, int index) const {
    if (period <= 0.0f) return 0.0f;
    float t = seconds - stagger * static_cast<float>(index);
    if (t <= 0.0f) return 0.0f;
    return 0.5f - 0.5f * std::cos(2.0f * Mathf::PI * t / period);
}

// The reference lasts only until the next push_back may move the vector, so Update copies the
// scale out at once.
PulseChildren::Rest& PulseChildren::RestOf(SceneObject& child) {
    for (auto& r : rests_)
        if (r.child.get() == &child) return r;
    rests_.push_back({&child, child.transform().localScale()});
    return rests_.back();
}

void PulseChildren::OnEnable() {
    time_ = 0.0f;
}

void PulseChildren::OnDisable() {
    for (auto& r : rests_) {
        SceneObject* c = r.child.get();
        if (!c) continue;
        c->transform().setLocalScale(r.scale);
        if (minAlpha < 1.0f)
            if (auto* g = c->GetComponent<CanvasGroup>()) g->alpha = 1.0f;
    }
    rests_.clear();
}

void PulseChildren::Update() {
    time_ += useScaledTime ? engine().deltaTime() : engine().unscaledDeltaTime();
    int index = 0;
    for (Transform* t : transform().children()) {
        SceneObject& child = t->object();
        if (!child.activeSelf()) continue;
        // The index advances for active children only, so a hidden one leaves no gap in the
        // stagger.
        float p = PulseAt(time_, index++);
        Vector3 rest = RestOf(child).scale;
        float s = 1.0f + scaleAmount * p;
        child.transform().setLocalScale({rest.x * s, rest.y * s, rest.z});
        if (minAlpha < 1.0f) {
            auto* g = child.GetComponent<CanvasGroup>();
            if (!g) g = child.AddComponent<CanvasGroup>();
            // With minAlpha 0.4 and p 0.5 this gives 1 - 0.6 × 0.5 = 0.7.
            g->alpha = 1.0f - (1.0f - Mathf::Clamp01(minAlpha)) * p;
        }
    }
}

}  // namespace tv
