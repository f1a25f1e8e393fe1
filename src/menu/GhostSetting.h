#pragma once
// The settings' GHOST row: whether the next flight of a level shows the translucent ghost of
// its best flight (stored "ReplayGhost": 1 or missing shows it, 0 hides it). Its two choices
// light as the stored value has it each time the panel opens.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Toggle;

class GhostSetting : public Behaviour {
  public:
    Ref<Toggle> onToggle, offToggle;

    static bool GhostShown();

    void Describe(Describer& d) override;
    void OnEnable() override;
    // Bound to the two choices.
    void ShowGhost(bool on);
    void HideGhost(bool on);

  private:
    void Choose(bool shown);
    void Light();
};

}  // namespace tv
