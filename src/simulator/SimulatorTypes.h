#pragma once
// The simulator's component types (the flight career and its worlds).
//
// Scene files name a component by its class name, and only a registered type can be
// named. To add a type: write TV_COMPONENT(Type); in its .cpp file, include its header in
// SimulatorTypes.cpp and add TV_REGISTER_TYPE(Type); to the list there. A scene naming a type
// left out fails to load with "unknown component type \"Type\"".

namespace tv {

void RegisterSimulatorTypes();

// The scripted-run verbs of the simulator ("autopilot").
void RegisterSimulatorScripting();

}  // namespace tv
