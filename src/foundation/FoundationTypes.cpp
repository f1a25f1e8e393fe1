/*
 * Enters the foundation components in the platform's type registry; RegisterTypes runs it once at
 * start, after the platform's own list and before the simulator's.
 */
#include "foundation/FoundationTypes.h"

#include "foundation/EventManager.h"
#include "foundation/PlayerData.h"
#include "foundation/PoolManager.h"
#include "foundation/SoundManager.h"
#include "foundation/Splash.h"
#include "foundation/SplashBar.h"
#include "platform/Describe.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterFoundationTypes() {
    TV_REGISTER_TYPE(EventManager);
    TV_REGISTER_TYPE(PlayerData);
    TV_REGISTER_TYPE(PoolManager);
    TV_REGISTER_TYPE(SoundManager);
    TV_REGISTER_TYPE(Splash);
    TV_REGISTER_TYPE(SplashBar);
}

}  // namespace tv
