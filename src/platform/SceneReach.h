#pragma once
// How far and how large the things of a loaded tree may be: every place (in the world, after
// its parents' moves and scales), every scale and every other number its components hold
// lies within kSceneReach. Past it a float no longer holds the centimetres a contact needs,
// and the physics library's bounding boxes overflow until it aborts the game. A file a
// designer writes (a level's world) is checked with this when it loads, and refused with each
// number that is out of reach named by object and field.

#include <string>
#include <vector>

namespace tv {

class SceneObject;

// 100 km: ten times the widest world, with the plane's whole flight inside it.
inline constexpr double kSceneReach = 100000.0;

struct ReachFault {
    std::string object;  // path of the object, e.g. "Level05/Route/Ring1"
    std::string field;   // "position", "scale", "rotation" or "Type.field", e.g. "Terrain.size"
    std::string what;
};

// Every number of `root` and the objects below it that is out of reach (none for a sound tree).
std::vector<ReachFault> OutOfReach(SceneObject& root);

// "object: field: what".
std::string ReachLine(const ReachFault& fault);

}  // namespace tv
