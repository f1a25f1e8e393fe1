#pragma once
// A level's card in a level list: beside the number, lock and highlight that the menu's
// unlocking works on, it shows whether the level has been finished (a tick) and the best
// total it has paid.

#include <optional>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Text;

class LevelCard : public Behaviour {
  public:
    Ref<SceneObject> done;  // the tick
    Ref<Text> best;         // "BEST 245"

    // A finished level's best total, or empty for a level not finished yet.
    void ShowRecord(std::optional<int> bestTotal);
    void Describe(Describer& d) override;
};

}  // namespace tv
