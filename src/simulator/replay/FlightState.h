#pragma once
// What a recorded flight depends on outside its scene, taken when it starts and put back
// when it is replayed (the level statics, the arrow flags, the automatic pilot's switch, the
// time scale, the virtual axes), and the checksum of where the flight is: a running hash of
// the flown plane's and the parking vehicle's poses, to the bit, after every physics step.

#include <cstdint>

#include "platform/Ref.h"
#include "simulator/replay/FlightRecording.h"

namespace tv {

class Engine;
class SceneObject;

FlightStart TakeFlightStart(Engine& engine);
// With no engine (it is going), the time scale is left alone.
void PutFlightStart(const FlightStart& start, Engine* engine);

class FlightPose {
  public:
    // Finds the flown plane and the parking vehicle of the level just loaded.
    void Find();
    void Reset();
    // Folds the present poses (and the level's bonus figures) into the hash.
    void Step();
    std::uint32_t checksum() const { return static_cast<std::uint32_t>(hash_ ^ (hash_ >> 32)); }
    SceneObject* plane() const { return plane_.get(); }
    // What the chase camera follows (the plane, or the vehicle on the parking drive).
    SceneObject* focus() const;

  private:
    void Mix(std::uint32_t word);
    Ref<SceneObject> plane_, car_, rig_;
    std::uint64_t hash_ = 0;
};

}  // namespace tv
