#pragma once
// The stretch of the mini mode's world that is live: the level's objects wait, inactive,
// until the camera comes within `kAhead` of them, and the level's objects and the
// spawned content go once their shapes lie wholly `kBehind` behind the camera (past the
// far end of the collector, which spans 1300 to 3300 behind it, so whatever it collects
// it has met) or they have fallen far below the ground. Land tiles ("BG") are never taken:
// the collector counts each one as it passes and removes it then. Nothing changes on
// screen (both ends lie well outside the view, and the camera only goes forward) nor in
// play (nothing the game looks at or moves reaches behind the collector), but the
// physics, the pilot and the per-frame passes see tens of objects instead of the whole
// level and everything it left behind.
//
// The ahead end is farther than the automatic pilot looks (six seconds of flight at the
// fastest plane), so it plans on what it would see if everything were live.

#include <cstddef>
#include <vector>

#include "platform/Engine.h"

namespace tv {

class ContentWindow {
  public:
    static constexpr float kAhead = 4096;   // two land tiles in front of the camera
    static constexpr float kBehind = 3400;  // from the camera to the right end of the shapes
    static constexpr float kBelow = -2000;  // far under the ground, out of any view
    // Frames between looks for what went behind: half a second, in which the camera goes
    // a few hundred units at most, against a margin of thousands.
    static constexpr long long kRetireEvery = 25;

    // Takes the level's objects in: those beyond the ahead end from `viewX` wait inactive.
    void Hold(SceneObject& level, float viewX);
    // Content spawned while the run goes; it leaves once behind.
    void Track(SceneObject* spawned);
    // Each frame, with the camera's x: wakes what came within reach, removes what is behind.
    void Follow(float viewX);

    std::size_t waiting() const { return waiting_.size() - next_; }
    std::size_t tracked() const { return live_.size(); }

  private:
    // How far right of its position an object's 2D shapes can reach, however it is turned.
    static float Reach(const SceneObject& o);
    struct Waiting {
        float x;
        Ref<SceneObject> object;
    };
    std::vector<Waiting> waiting_;  // by x, the woken ones before `next_`
    std::size_t next_ = 0;
    static constexpr float kUnmeasured = -1;
    struct Live {
        Ref<SceneObject> object;
        float reach;  // kUnmeasured until it first shows
    };
    std::vector<Live> live_;  // woken or spawned, until they go
    long long lastRetire_ = -1000;
};

}  // namespace tv
