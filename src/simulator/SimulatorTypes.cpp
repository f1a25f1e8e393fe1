/*
 * Makes the simulator known to the rest of the program in two independent steps: one registers its
 * component types, the other its scripting verbs. The autopilot verb checks its argument
 * completely before it touches AutoPilot's shared settings, so a refused command changes nothing.
 */
#include "simulator/SimulatorTypes.h"

#include "platform/Describe.h"
#include "platform/Scripting.h"
#include "simulator/AutoPilot.h"
#include "simulator/CarDriver.h"
#include "simulator/Carplayermanager.h"
#include "simulator/Game_Manager.h"
#include "simulator/LevelKeys.h"
#include "simulator/MiniMapMarkers.h"
#include "simulator/PlayGame.h"
#include "simulator/PlayerManager.h"
#include "simulator/RouteMarker.h"
#include "simulator/TutorialManager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneAudio.h"
#include "simulator/flight/AeroplaneControlSurfaceAnimator.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplanePropellerAnimator.h"
#include "simulator/flight/AeroplaneUserControl2Axis.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/AutoCam.h"
#include "simulator/flight/FlightTestGround.h"
#include "simulator/flight/InputAxisScrollbar.h"
#include "simulator/flight/JetParticleEffect.h"
#include "simulator/flight/LandingGear.h"
#include "simulator/flight/TiltInput.h"
#include "simulator/helping_function_myScript.h"
#include "simulator/landingCutSceneFalse.h"
#include "simulator/planeWheelCollider.h"
#include "simulator/replay/GhostPlane.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterSimulatorTypes() {
    TV_REGISTER_TYPE(AutoPilot);
    TV_REGISTER_TYPE(CarDriver);
    TV_REGISTER_TYPE(Carplayermanager);
    TV_REGISTER_TYPE(Game_Manager);
    TV_REGISTER_TYPE(GhostPlane);
    TV_REGISTER_TYPE(LevelKeys);
    TV_REGISTER_TYPE(MiniMapMarkers);
    TV_REGISTER_TYPE(PlayGame);
    TV_REGISTER_TYPE(PlayerManager);
    TV_REGISTER_TYPE(RouteMarker);
    TV_REGISTER_TYPE(TutorialManager);
    TV_REGISTER_TYPE(buttonscontroller);
    TV_REGISTER_TYPE(helping_function_myScript);
    TV_REGISTER_TYPE(landingCutSceneFalse);
    TV_REGISTER_TYPE(planeWheelCollider);
    // The types from the flight folder start here.
    TV_REGISTER_TYPE(AeroplaneAudio);
    TV_REGISTER_TYPE(AeroplaneControlSurfaceAnimator);
    TV_REGISTER_TYPE(AeroplaneController);
    TV_REGISTER_TYPE(AeroplanePropellerAnimator);
    TV_REGISTER_TYPE(AeroplaneUserControl2Axis);
    TV_REGISTER_TYPE(AeroplaneUserControl4Axis);
    TV_REGISTER_TYPE(AutoCam);
    TV_REGISTER_TYPE(FlightTestGround);
    TV_REGISTER_TYPE(InputAxisScrollbar);
    TV_REGISTER_TYPE(JetParticleEffect);
    TV_REGISTER_TYPE(LandingGear);
    TV_REGISTER_TYPE(TiltInput);
}

// Declared by hand rather than through a header, so the signature has to be kept equal to the
// definition or linking fails.
void RegisterReplayScripting();  // replay/ReplayScripting.cpp

// {"autopilot": true} / {"autopilot": false}: the automatic pilot flies from now on, or
// stops. {"autopilot": "keys"}: it flies with key presses alone, sent as a keyboard sends them;
// {"autopilot": "pad"}: with a gamepad's presses alone (a window's scripted pad).
void RegisterSimulatorScripting() {
    // The replay verbs come in through this call, so a caller needs only the one function for both
    // sets.
    RegisterReplayScripting();
    Scripting::AddVerb("autopilot", [](const Json& v, std::string& error) {
        // Anything but a string leaves way empty, which lets a boolean pass the word checks below.
        // An empty string is still refused, since it is neither a known word nor a boolean.
        std::string way = v.is_string() ? v.get<std::string>() : "";
        if (way == "pad" && !Scripting::padHook()) {
            error = "autopilot: \"pad\" needs a window (its gamepad is the window's scripted pad)";
            return false;
        }
        // Numbers, null, objects and unknown words all end here.
        if (way != "keys" && way != "pad" && !v.is_boolean()) {
            error = "autopilot: expected true, false, \"keys\" or \"pad\"";
            return false;
        }
        // Both settings are written each time, so the ways exclude each other: "pad" after "keys"
        // clears the keys, and true or false clears both.
        AutoPilot::SetByKeys(way == "keys");
        AutoPilot::SetByPad(way == "pad");
        // Either word switches the pilot on. The test comes first so that get<bool>() is reached
        // only for a real boolean.
        AutoPilot::SetEnabled(!v.is_boolean() || v.get<bool>());
        return true;
    });
}

}  // namespace tv
