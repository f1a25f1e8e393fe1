#pragma once
// A cave: two walls tagged "cave" (children "Top" and "Bottom") around a gap the aircraft
// flies through, written in a level file as one entry whose place is the middle of the gap:
//
//   {"template": "mini/Cave", "position": [5300, 80, 0], "set": {"CaveGap.gap": 300}}
//
// The walls are put at the gap's edges when the file loads and when the cave first shows;
// each reaches far beyond the band the aircraft flies in, so the gap is the only way on.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class CaveGap final : public Behaviour {
  public:
    float gap = 320;  // height of the opening, world units

    // Puts "Top" and "Bottom" at the gap's edges (their colliders' inner sides on them).
    void Arrange();
    // The opening in world heights, from the walls as they stand; false without both walls.
    bool Opening(float& low, float& high) const;

    void AfterLoad() override { Arrange(); }
    void Awake() override { Arrange(); }
    void Describe(Describer& d) override;
};

}  // namespace tv
