#pragma once
// A row of one placed thing, written in a level file as one entry: `count` copies of
// `item`, each `step` on from the one before, the first at the row's own place. The copies
// are made as the row's children when it first shows (an inactive level costs nothing),
// named after the item and their place in the row ("Coin1", "Coin2", ...). A line of coins
// is one row; so is the land under a level.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Row final : public Behaviour {
  public:
    static constexpr int kMaxCount = 200;

    Ref<SceneObject> item;
    int count = 1;
    Vector3 step{90, 0, 0};

    void Awake() override;
    void Describe(Describer& d) override;

    // Whether the copies were made (a row with no item, or a count outside 1..kMaxCount,
    // makes none and logs an error naming the row).
    bool built() const { return built_; }

  private:
    bool built_ = false;
};

}  // namespace tv
