/*
 * Runs the end of a level from one coroutine: Start picks the wait, finds the player and starts
 * destroyMySelf, while LateUpdate turns the object toward that player. Both do nothing on an
 * object whose name does not match, so there the component stays idle.
 */
#include "simulator/helping_function_myScript.h"

#include <algorithm>
#include <array>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(helping_function_myScript);

bool helping_function_myScript::LongWait(int storedLevel) {
    static constexpr std::array kLong{4, 6, 7, 10, 11, 12, 14, 15, 17, 19, 20, 21, 24, 25, 28, 29};
    return std::find(kLong.begin(), kLong.end(), storedLevel) != kLong.end();
}

void helping_function_myScript::Describe(Describer& d) {
    d.Property("completionWait", &helping_function_myScript::completionWait);
}

bool helping_function_myScript::OnCameraObject() const {
    // A substring match, so a longer name such as "completeCameraObj(Clone)" counts too.
    return object().name.find("completeCameraObj") != std::string::npos;
}

void helping_function_myScript::Start() {
    if (!OnCameraObject()) return;
    // Set before the coroutine starts, because destroyMySelf waits on this field: stored level 4
    // gives 6 s, level 5 gives 2 s.
    comTime = WaitForSeconds{LongWait(Prefs::GetInt(Keys::Level)) ? 6.0f : 2.0f};
    if (SceneObject* player = FindWithTag("Player")) targetPlayer = &player->transform();
    StartCoroutine(destroyMySelf());
}

void helping_function_myScript::LateUpdate() {
    if (!OnCameraObject() || !targetPlayer) return;
    transform().LookAt(*targetPlayer);
}

Coroutine helping_function_myScript::destroyMySelf() {
    co_await comTime;
    Game_Manager& gm = Deref(Game_Manager::instance());
    gm.preCompletePanel->SetActive(true);
    co_await WaitForSeconds{4.0f};
    Deref(Game_Manager::instance()).On_complete();
    co_await zeroPointOne;
    if (SceneObject* named = Find("completeCameraObj")) Destroy(named);
    Destroy(&object());
}

}  // namespace tv
