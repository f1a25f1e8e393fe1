#pragma once
// A picture's own small motion, for looks only: it swings the object's local scale between
// two values, turns it back and forth or round and round, and lifts it up and down, once a
// `period`. A duck's wing flaps, a coin spins, a propeller blurs, a hint pulses. Game time
// by default, so a pause holds it; `unscaled` keeps interface spinners going in a pause.
//
//   {"type": "Oscillator", "period": 0.3, "scaleFrom": [1, 1], "scaleTo": [1, -0.6]}

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Oscillator final : public Behaviour {
  public:
    float period = 1;         // seconds a swing, there and back
    Vector2 scaleFrom{1, 1};  // local x, y scale at the start of a swing...
    Vector2 scaleTo{1, 1};    // ...and half a period later
    float turn = 0;           // degrees either side of the object's own turn
    float spin = 0;           // degrees a second, round and round
    float lift = 0;           // local units either side of the object's own place
    float phase = 0;          // 0..1, where in its swing it starts
    bool unscaled = false;

    void Start() override;
    void Update() override;
    void Describe(Describer& d) override;
    // Where in the swing it is at `t` seconds: 0 at scaleFrom, 1 at scaleTo.
    float Swing(float t) const;

  private:
    Vector3 place_, scale_;
    float angle_ = 0, clock_ = 0;
};

}  // namespace tv
