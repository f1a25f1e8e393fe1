/*
 * Registers the menu's component types in one call, which has to run before a scene naming one of
 * them is loaded. MenuVehicle is not listed because it is a plain record inside MenuManager, not a
 * component.
 */
#include "menu/MenuTypes.h"

#include "menu/DailyRewardCheck.h"
#include "menu/GarageModel.h"
#include "menu/GhostSetting.h"
#include "menu/LevelCard.h"
#include "menu/MenuManager.h"
#include "menu/SmoothOrbitCam.h"
#include "menu/StateValue.h"
#include "menu/TutorialHint.h"
#include "platform/Describe.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterMenuTypes() {
    TV_REGISTER_TYPE(DailyRewardCheck);
    TV_REGISTER_TYPE(GarageModel);
    TV_REGISTER_TYPE(GhostSetting);
    TV_REGISTER_TYPE(LevelCard);
    TV_REGISTER_TYPE(MenuManager);
    TV_REGISTER_TYPE(SmoothOrbitCam);
    TV_REGISTER_TYPE(StateValue);
    TV_REGISTER_TYPE(TutorialHint);
}

}  // namespace tv
