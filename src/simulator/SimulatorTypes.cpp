#include "simulator/SimulatorTypes.h"

#include "platform/Describe.h"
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

namespace tv {

// One line a type, grouped by folder.
void RegisterSimulatorTypes() {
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

}  // namespace tv
