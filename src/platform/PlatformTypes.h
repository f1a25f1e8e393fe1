#pragma once
// The engine's component types: interface, view, animation, sound, physics and the house
// ad screen.
//
// Scene files name a component by its class name, and only a registered type can be
// named. To add a type: write TV_COMPONENT(Type); in its .cpp file, include its header in
// PlatformTypes.cpp and add TV_REGISTER_TYPE(Type); to the list there. A scene naming a type
// left out fails to load with "unknown component type \"Type\"".

namespace tv {

// The component types, with the loader of the sound clips they name and the report hooks
// of the interface widgets.
void RegisterPlatformTypes();

// The scripted-run verbs and report sections of the device, physics, the ad network and
// analytics.
void RegisterPlatformScripting();

// Defined beside what they serve; the two functions above call them.
void RegisterClipLoader();          // platform/audio/AudioSource.cpp
void RegisterUiReportHooks();       // platform/ui/UiReportHooks.cpp
void RegisterDeviceScripting();     // platform/device/DeviceScripting.cpp
void RegisterAdScripting();         // platform/ads/AdScripting.cpp
void RegisterPhysicsScripting();    // platform/physics/PhysicsScripting.cpp
void RegisterAnalyticsScripting();  // platform/analytics/Analytics.cpp

}  // namespace tv
