#pragma once
// The seven-day daily reward: at every menu start, decides whether the reward is due
// (24 hours after the last claim; always before the first claim) and opens the panel a
// second later with the day to be paid highlighted.

#include <vector>

#include "platform/Clock.h"
#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class MenuManager;
class Text;

class DailyRewardCheck : public Behaviour {
  public:
    Ref<MenuManager> manager;
    Ref<SceneObject> DailyRewradPanel;
    std::vector<Ref<SceneObject>> Blink_img;
    std::vector<int> reward;
    Ref<SceneObject> claimBtn;
    std::vector<Ref<SceneObject>> bg;
    Ref<Text> rewardText;
    // How long "YOU EARNED ... COINS" stays on screen after a claim, unless tapped away.
    static constexpr double kClaimMessageSeconds = 1.5;
    // The green of the days paid and the day to be paid: deep enough for white text.
    static constexpr Color kPaidColor{0.1f, 0.4f, 0.17f, 1};

    void Start() override;
    void Describe(Describer& d) override;

    void dayCheck();
    void DailyReward_Claim_Btn_Click();
    void DailyReward_Cancel_Btn_Click();

  private:
    Coroutine ShowPanel();
    Coroutine CloseAfterClaim();
    void Close();
    LocalTime newDate{};
};

}  // namespace tv
