#pragma once
// The menu's component types.
//
// Scene files name a component by its class name, and only a registered type can be
// named. To add a type: write TV_COMPONENT(Type); in its .cpp file, include its header in
// MenuTypes.cpp and add TV_REGISTER_TYPE(Type); to the list there. A scene naming a type
// left out fails to load with "unknown component type \"Type\"".

namespace tv {

void RegisterMenuTypes();

}  // namespace tv
