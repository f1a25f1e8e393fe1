#pragma once
// On a start cut-scene: shows the cut-scene's model of the chosen plane and, at the
// cut-scene's end, hands the level over to flight.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class PlayGame : public Behaviour {
  public:
    // Element 0 is shown for plane 1, element 1 for plane 2.
    std::vector<Ref<SceneObject>> aeroplane;

    void Describe(Describer& d) override;
    void Start() override;
    void ActiveGamePlay();
};

}  // namespace tv
