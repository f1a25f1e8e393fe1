/*
 * Ends a parking drive through timed steps. Start() schedules the cut-scene by name; touching the
 * goal marks the level completed, freezes the body and starts destroy(), which paces the hand-over
 * to Game_Manager. That manager must exist by then, since destroy() dereferences it.
 */
#include "simulator/Carplayermanager.h"

#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(Carplayermanager);

void Carplayermanager::Describe(Describer& d) {
    d.Field("cutscene", cutscene);
    d.Method("CutScene", &Carplayermanager::CutScene);
}

void Carplayermanager::Start() {
    Invoke("CutScene", 6.0f);
}

void Carplayermanager::CutScene() {
    cutscene->SetActive(true);
}

void Carplayermanager::OnTriggerEnter(Collider& other) {
    if (!other.object().CompareTag("win")) return;
    if (SoundManager::instance) SoundManager::instance->musicVolume = 0.0f;
    SoundManager::instance->PlayDefaultSound(SoundManager::instance->defaultSounds.completeSound);
    // LevelEnded() holds from here on, so leaving the app during the waits in destroy() does not
    // call On_Pause().
    Game_Manager::isLevelCompleted = true;
    // Parked: the drive's controls and the pause button go with the flight display.
    if (Game_Manager* gm = Game_Manager::instance()) {
        gm->playPanel->SetActive(false);
        gm->miniMap->SetActive(false);
    }
    // With the goal switched off, it cannot be entered again and start a second destroy().
    other.object().SetActive(false);
    Deref(GetComponent<Rigidbody>()).isKinematic = true;
    StartCoroutine(destroy());
}

Coroutine Carplayermanager::destroy() {
    co_await WaitForSeconds{1.0f};
    Deref(Game_Manager::instance()).preCompletePanel->SetActive(true);
    co_await WaitForSeconds{4.0f};
    Deref(Game_Manager::instance()).On_complete();
    co_await WaitForSeconds{1.0f};
    object().SetActive(false);
}

}  // namespace tv
