#pragma once
// Finding a level world's tagged objects (the route's rings, the goal) by walking its
// hierarchy, hidden ones included, in the order the world file lists them.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace tv {

// Every object below `root` whose tag is one of `tags`; a match's own children are not searched.
std::vector<SceneObject*> CollectTagged(const Transform& root, std::initializer_list<std::string_view> tags);

}  // namespace tv
