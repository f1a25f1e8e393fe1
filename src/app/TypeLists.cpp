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
    RegisterMiniTypes();
    RegisterMenuTypes();
    RegisterMonetisationTypes();
    RegisterPlatformScripting();
    RegisterSimulatorScripting();
}

}  // namespace tv
