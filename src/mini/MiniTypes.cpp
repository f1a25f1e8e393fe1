/*
 * Hands the mini mode's component classes to the platform's type registry in one call, then adds
 * the autopilot's step for scripted runs. The function keeps no state and only names classes, so a
 * component added to this list needs its header included here as well as its own line below.
 */
#include "mini/MiniTypes.h"

#include "mini/AudioController.h"
#include "mini/AutoDespawn.h"
#include "mini/BombController.h"
#include "mini/CameraFollow2D.h"
#include "mini/CaveGap.h"
#include "mini/Collector.h"
#include "mini/DamageSmoke.h"
#include "mini/DuckController.h"
#include "mini/EventDespawn.h"
#include "mini/FaceVelocity.h"
#include "mini/GameController.h"
#include "mini/GroundUnitController.h"
#include "mini/LandSprite.h"
#include "mini/LandTheme.h"
#include "mini/MiniAutopilot.h"
#include "mini/Oscillator.h"
#include "mini/Parallax.h"
#include "mini/PickupController.h"
#include "mini/PlayerController.h"
#include "mini/ProgressBar.h"
#include "mini/ProjectileController.h"
#include "mini/Row.h"
#include "mini/StandOnGround.h"
#include "platform/Describe.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterMiniTypes() {
    TV_REGISTER_TYPE(AudioController);
    TV_REGISTER_TYPE(AutoDespawn);
    TV_REGISTER_TYPE(BombController);
    TV_REGISTER_TYPE(CameraFollow2D);
    TV_REGISTER_TYPE(CaveGap);
    TV_REGISTER_TYPE(DamageSmoke);
    TV_REGISTER_TYPE(Collector);
    TV_REGISTER_TYPE(DuckController);
    TV_REGISTER_TYPE(EventDespawn);
    TV_REGISTER_TYPE(FaceVelocity);
    TV_REGISTER_TYPE(GameController);
    TV_REGISTER_TYPE(GroundUnitController);
    TV_REGISTER_TYPE(LandSprite);
    TV_REGISTER_TYPE(LandTheme);
    TV_REGISTER_TYPE(Oscillator);
    TV_REGISTER_TYPE(Parallax);
    TV_REGISTER_TYPE(PickupController);
    TV_REGISTER_TYPE(PlayerController);
    TV_REGISTER_TYPE(ProgressBar);
    TV_REGISTER_TYPE(ProjectileController);
    TV_REGISTER_TYPE(Row);
    TV_REGISTER_TYPE(StandOnGround);
    // The autopilot is an engine system rather than a Behaviour placed on an object, so it has no
    // type line above. What it adds here is a verb, which lets a script switch it on or off.
    MiniAutopilot::RegisterVerb();
}

}  // namespace tv
