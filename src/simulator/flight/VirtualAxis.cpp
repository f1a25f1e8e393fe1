/*
 * Lets an axis take its name out of the registry; repeating the call does nothing if the name is
 * absent.
 */
#include "simulator/flight/VirtualAxis.h"

#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

void VirtualAxis::Remove() {
    CrossPlatformInputManager::UnRegisterVirtualAxis(name_);
}

}  // namespace tv
