#pragma once
// The one place the game's component types are registered: every module's list, then the
// scripted-run verbs and report sections. The app calls it once at start, before any scene
// is loaded; further calls do nothing.
//
// A new component type goes into its module's list (RegisterMenuTypes in
// src/menu/MenuTypes.cpp, and so on). A new module gets its own <Module>Types.h/.cpp with
// one Register<Module>Types function, called from RegisterTypes.

namespace tv {

void RegisterTypes();

}  // namespace tv
