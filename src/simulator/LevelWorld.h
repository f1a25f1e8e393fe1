#pragma once
// What a career level's world must hold to be played at all, checked when it loads: for play,
// for the level view and by the designer's checker (which adds the rules of a good level).
// Its numbers lie within reach of the physics and the drawing, it has a route of rings, and it
// has a goal. A world that fails is refused, each fault named by object and what is wrong.

#include <string>
#include <vector>

namespace tv {

class SceneObject;

// How a career level ends, by level number (1 to 30).
enum class LevelGoal { Camera, Landing, Water, Parking };
LevelGoal GoalOfLevel(int level);

struct WorldFault {
    std::string object;  // path of the object at fault, e.g. "Level05/Route"
    std::string what;
};

// The faults that keep `world`, the loaded world of career level `level`, from being played.
std::vector<WorldFault> UnplayableFaults(SceneObject& world, int level);

}  // namespace tv
