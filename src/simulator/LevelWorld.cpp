#include "simulator/LevelWorld.h"

#include <algorithm>
#include <array>

#include "platform/Object.h"
#include "platform/SceneReach.h"
#include "simulator/WorldTags.h"

namespace tv {

// The career's table. A level whose landing depends on the plane ends on the runway for every
// plane, so it counts as a landing.
LevelGoal GoalOfLevel(int level) {
    static constexpr std::array kParking{4, 11, 20};
    static constexpr std::array kWater{10, 12, 14, 19, 21, 28, 29};
    static constexpr std::array kLanding{6, 7, 11, 15, 17, 20, 24, 25};
    auto in = [level](const auto& set) { return std::find(set.begin(), set.end(), level) != set.end(); };
    if (in(kParking)) return LevelGoal::Parking;
    if (in(kWater)) return LevelGoal::Water;
    if (in(kLanding)) return LevelGoal::Landing;
    return LevelGoal::Camera;
}

std::vector<WorldFault> UnplayableFaults(SceneObject& world, int level) {
    std::vector<WorldFault> faults;
    for (const ReachFault& f : OutOfReach(world)) faults.push_back({f.object, f.field + ": " + f.what});
    const Transform& root = world.transform();
    const std::string path = root.Path();
    const Transform* route = root.Find("Route");
    if (!route)
        faults.push_back({path + "/Route", "missing: the level has no route of rings"});
    else if (route->childCount() == 0)
        faults.push_back({path + "/Route", "0 rings: the level has no route of rings"});
    // A goal of the wrong kind still ends the level (the checker says so); none leaves it
    // without an end.
    if (CollectTagged(root, {"Completed", "CompletedParking"}).empty())
        faults.push_back({path, GoalOfLevel(level) == LevelGoal::Parking
                                    ? "0 \"CompletedParking\" goals; a parking level has one"
                                    : "0 \"Completed\" goals; the level has one"});
    return faults;
}

}  // namespace tv
