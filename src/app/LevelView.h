#pragma once
// One world file on its own, for a level designer's look: the world of assets/levels/LevelNN.json
// with a camera and a plane model, as the chase camera would show them.

#include <string>
#include <vector>

#include "simulator/LevelWorld.h"

namespace tv {

class Engine;

// Loads the scene "LevelView" holding level `level`'s world. `view` 0 looks from behind the
// starting point; k looks at the route from behind its ring k, and one more at the goal. False with `error`
// (naming the file) when the world does not load, cannot be played (each fault also in
// `faults`, when given; nothing of the world is placed then) or has no such view.
bool LoadLevelView(Engine& engine, int level, int view, std::string& error,
                   std::vector<WorldFault>* faults = nullptr);

}  // namespace tv
