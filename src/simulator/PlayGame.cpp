/*
 * Switches on one cut-scene model by the stored plane number and passes the cut-scene's end to
 * Game_Manager.
 */
#include "simulator/PlayGame.h"

#include "foundation/StoredKeys.h"
#include "platform/Prefs.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(PlayGame);

void PlayGame::Describe(Describer& d) {
    d.Field("aeroplane", aeroplane);
    d.Method("ActiveGamePlay", &PlayGame::ActiveGamePlay);
}

void PlayGame::Start() {
    if (aeroplane.empty()) return;
    int plane = Prefs::GetInt(Keys::Plane);
    // Stored planes other than 1 and 2 switch no model on.
    if (plane == 1) aeroplane.at(0)->SetActive(true);
    if (plane == 2) aeroplane.at(1)->SetActive(true);
}

void PlayGame::ActiveGamePlay() {
    Deref(Game_Manager::instance()).CutSceneDeActive();
}

}  // namespace tv
