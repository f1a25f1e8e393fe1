/*
 * Keeps two opposite toggles in step with one stored flag: either choice writes it, then Light
 * reads it back.
 */
#include "menu/GhostSetting.h"

#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "platform/Prefs.h"
#include "platform/ui/Toggle.h"

namespace tv {

TV_COMPONENT(GhostSetting);

void GhostSetting::Describe(Describer& d) {
    d.Field("onToggle", onToggle);
    d.Field("offToggle", offToggle);
    d.Method("ShowGhost", &GhostSetting::ShowGhost);
    d.Method("HideGhost", &GhostSetting::HideGhost);
}

bool GhostSetting::GhostShown() {
    return Prefs::GetInt(Keys::ReplayGhost, 1) != 0;
}

void GhostSetting::Light() {
    const bool shown = GhostShown();
    // Set without notifying, or lighting a toggle could call its handler and store the choice
    // again.
    if (onToggle) onToggle->SetIsOnWithoutNotify(shown);
    if (offToggle) offToggle->SetIsOnWithoutNotify(!shown);
}

void GhostSetting::OnEnable() {
    Light();
}

void GhostSetting::Choose(bool shown) {
    if (SoundManager::instance) SoundManager::instance->PlaySound("Button", true);
    Prefs::SetInt(Keys::ReplayGhost, shown ? 1 : 0);
    Light();
}

// The toggle's own value is ignored: pressing the choice already lit picks it again.
void GhostSetting::ShowGhost(bool) {
    Choose(true);
}

void GhostSetting::HideGhost(bool) {
    Choose(false);
}

}  // namespace tv
