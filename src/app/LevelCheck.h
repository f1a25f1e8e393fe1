#pragma once
// The level designer's checker: loads each world file under assets/levels and reports, by file
// and object, what would keep its level from being played the way the career's table says
// (a missing runway, a start that does not fit the level's start or lies in a goal, a route
// without its last checkpoint or with rings no plane can pass, a goal of the wrong kind).

#include <string>
#include <vector>

#include "simulator/LevelWorld.h"

namespace tv {

class Engine;

struct LevelFault {
    std::string file;    // the world file, e.g. ".../levels/Level06.json"
    std::string object;  // path of the object at fault, e.g. "Level06/Route/Ring3"
    std::string what;
};

// "file: object: what", as the checker prints it.
std::string FaultLine(const LevelFault& fault);

// The world file of career level `level` in the asset folder.
std::string WorldFile(int level);
// The level numbers of the world files "LevelNN.json" in the asset folder, in order.
std::vector<int> WorldLevels();

// Checks the world of `level` already loaded into `engine` (colliders in the physics world).
std::vector<LevelFault> CheckLoadedLevel(Engine& engine, int level, const std::string& file);
// Loads the world of `level` on its own and checks it; a world that does not load is one fault,
// one that cannot be played has its faults (UnplayableFaults) and is checked no further.
std::vector<LevelFault> CheckLevel(int level);
// Every world file in the asset folder, and a fault for each career level that has none.
std::vector<LevelFault> CheckLevels();

}  // namespace tv
