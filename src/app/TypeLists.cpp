#include "app/TypeLists.h"

#include "foundation/FoundationTypes.h"
#include "menu/MenuTypes.h"
#include "mini/MiniTypes.h"
#include "monetisation/MonetisationTypes.h"
#include "platform/PlatformTypes.h"
#include "simulator/SimulatorTypes.h"

namespace tv {

void RegisterTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterPlatformTypes();
    RegisterFoundationTypes();
    RegisterSimulatorTypes();
    // Before the mini mode's list: its "autopilot" verb hands a scene without the mini
    // controller on to the simulator's.
    RegisterSimulatorScripting();
    RegisterMiniTypes();
    RegisterMenuTypes();
    RegisterMonetisationTypes();
    RegisterPlatformScripting();
}

}  // namespace tv
