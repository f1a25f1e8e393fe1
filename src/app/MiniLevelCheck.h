#pragma once
// The level designer's checker for the mini mode: loads each level file under
// assets/levels/mini (shown, so its rows make their copies and its caves set their walls)
// and reports, by file and object, what would keep the level from being played as the mode
// expects: no "Finish", or one the aircraft can fly past; land that does not start where the
// collector counts it or ends before the finish; a cave gap the aircraft cannot pass, or one
// it cannot reach from the cave before; a cave where spawned hurdles may fill its mouth;
// rings, coins, pickups and birds outside the band the aircraft flies in or past the finish;
// a building that reaches the ceiling; from level 2 on, a floor or ceiling lane left open.
// docs/mini-levels.md gives the rules.

#include <string>
#include <vector>

#include "app/LevelCheck.h"

namespace tv {

class Engine;
class SceneObject;

// The level numbers of the files "levels/mini/MiniNN.json" in the asset folder, in order.
std::vector<int> MiniLevels();

// Checks a mini level already shown in `engine` (its object named "MiniNN").
std::vector<LevelFault> CheckLoadedMiniLevel(Engine& engine, SceneObject& level, int number,
                                             const std::string& file);
// Loads the level file of `number` on its own and checks it; a file that does not load is one fault.
std::vector<LevelFault> CheckMiniLevel(int number);
// Every mini level file in the asset folder (one fault when there is none).
std::vector<LevelFault> CheckMiniLevels();

}  // namespace tv
