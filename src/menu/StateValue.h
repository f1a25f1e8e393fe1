#pragma once
// The menu's states, and the marker that tells a menu button which state it leads to.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

enum class State_enum : int {
    Main = 0,
    Exit = 1,
    Setting = 2,
    Mode = 3,
    LevelSimulator = 4,
    Loading = 5,
    Vehicle = 6,
    Reward = 7,
    LevelMiniMode = 8,
};
TV_ENUM_NAMES(State_enum, "Main", "Exit", "Setting", "Mode", "LevelSimulator", "Loading", "Vehicle", "Reward",
              "LevelMiniMode");

class StateValue : public Behaviour {
  public:
    State_enum myState = State_enum::Main;
    void Describe(Describer& d) override;
};

}  // namespace tv
