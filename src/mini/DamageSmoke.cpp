/*
 * Each frame turns the parent aircraft's health share into a particle emission rate.
 */
#include "mini/DamageSmoke.h"

#include <algorithm>

#include "mini/PlayerController.h"
#include "platform/view/View.h"

namespace tv {

TV_COMPONENT(DamageSmoke);

void DamageSmoke::Describe(Describer& d) {
    d.Field("below", below);
    d.Field("rate", rate);
}

float DamageSmoke::RateFor(float share) const {
    if (below <= 0 || share >= below) return 0;
    // With below 0.6 and rate 40, a share of 0.3 gives 40 * (1 - 0.5) = 20.
    return rate * std::clamp(1 - share / below, 0.0f, 1.0f);
}

void DamageSmoke::Update() {
    auto* plane = GetComponentInParent<PlayerController>();
    auto* smoke = GetComponent<ParticleSystem>();
    if (!plane || !smoke) return;
    // A ceiling of 0 counts as full health, avoiding a division by zero.
    const float most = plane->airplane.maxHealth;
    smoke->emissionRate = RateFor(most > 0 ? plane->Health / most : 1);
}

}  // namespace tv
