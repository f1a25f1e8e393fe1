#pragma once
// Finding a level world's tagged objects (the route's rings, the goal, the parking bay) by
// walking its hierarchy in the order the world file lists them. A match's own children are
// not searched.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace tv {

// Every object below `root` whose tag is one of `tags`, hidden ones included.
std::vector<SceneObject*> CollectTagged(const Transform& root, std::initializer_list<std::string_view> tags);

// The first such object that is switched on, searching no hidden branch; null when none is.
SceneObject* FindTagged(const Transform& root, std::initializer_list<std::string_view> tags);

}  // namespace tv
