#include "menu/DailyRewardCheck.h"

#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "foundation/StoredRepair.h"
#include "menu/MenuManager.h"
#include "menu/NumberText.h"
#include "platform/DateText.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {
template <class T>
T& Element(std::vector<Ref<T>>& list, int i, const char* field) {
    if (i < 0 || i >= static_cast<int>(list.size()))
        throw std::out_of_range(std::string("DailyRewardCheck.") + field + " has no day " +
                                std::to_string(i + 1));
    return *list[static_cast<size_t>(i)];
}

// The day to be paid next. One outside the week (never written by the game) would pay nothing
// and count on for ever: the week starts again.
int StoredDay() {
    return KeepInRange(Keys::ClaimRewardDB, Prefs::GetInt(Keys::ClaimRewardDB), 0, 6, 0,
                       "the week starts again at day 1");
}
}  // namespace

void DailyRewardCheck::Start() {
    // Until the first claim sets FTime, each start writes the date anew and opens the panel from
    // here. This must come before dayCheck, which throws when the stored text is not a date.
    if (Prefs::GetInt(Keys::FTime) == 0) {
        Prefs::SetString(Keys::PlayDate, DateText::FormatFirstStart(Clock::Now()));
        StartCoroutine(ShowPanel());
    }
    dayCheck();
    rewardText->text = "CLAIM YOUR REWARD";
}

void DailyRewardCheck::dayCheck() {
    newDate = Clock::Now();
    std::string stored = Prefs::GetString(Keys::PlayDate);
    auto playDate = DateText::TryParse(stored);
    if (!playDate) {
        // Kept, a damaged date would hold the reward back for good: the reward is due as
        // before a first claim, and the date is set again at every start until it is claimed.
        Log::Warningf(
            "Stored \"PlayDate\" is \"{}\", which is not a date and time; repaired: the reward is "
            "due now, as before a first claim.",
            stored);
        Prefs::SetInt(Keys::FTime, 0);
        Prefs::SetString(Keys::PlayDate, DateText::FormatFirstStart(newDate));
        StartCoroutine(ShowPanel());
        return;
    }
    if (*playDate > newDate) {
        // A claim cannot lie ahead; kept, such a date would hold the reward back until then.
        Log::Warningf("Stored \"PlayDate\" is \"{}\", later than now; repaired to now.", stored);
        Prefs::SetString(Keys::PlayDate, DateText::Format(newDate));
        return;
    }
    auto days = std::chrono::duration_cast<date::days>(newDate - *playDate).count();
    if (days >= 1) StartCoroutine(ShowPanel());
}

Coroutine DailyRewardCheck::ShowPanel() {
    co_await WaitForSeconds{1.0f};
    DailyRewradPanel->SetActive(true);
    if (manager) manager->HideHints();
    claimBtn->SetActive(true);
    for (auto& blink : Blink_img) blink->SetActive(false);
    int next = StoredDay();
    for (int i = 0; i <= next && i < static_cast<int>(bg.size()); ++i) {
        Image& tile = Deref(Element(bg, i, "bg").GetComponent<Image>());
        tile.setEnabled(true);
        tile.color = kPaidColor;
    }
    if (next >= 0 && next < static_cast<int>(Blink_img.size()))
        Element(Blink_img, next, "Blink_img").SetActive(true);
}

void DailyRewardCheck::DailyReward_Claim_Btn_Click() {
    int k = StoredDay();
    bool known = k < static_cast<int>(reward.size());
    if (known) PlayerData::AddCurrency(reward[static_cast<size_t>(k)]);
    rewardText->text = "YOU EARNED " + std::to_string(known ? reward[static_cast<size_t>(k)] : 0) + " COINS";
    if (manager && manager->playerCurrency) manager->playerCurrency->text = FormatN0(PlayerData::currency);
    Prefs::SetString(Keys::PlayDate, DateText::Format(newDate));
    if (known) Deref(Element(bg, k, "bg").GetComponent<Image>()).color = kPaidColor;
    claimBtn->SetActive(false);
    if (known) Element(Blink_img, k, "Blink_img").SetActive(false);
    Prefs::SetInt(Keys::ClaimRewardDB, k < 6 ? k + 1 : 0);
    Prefs::SetInt(Keys::FTime, 1);
    // The coins are paid; the message stays up to be read before the panel closes.
    StartCoroutine(CloseAfterClaim());
}

Coroutine DailyRewardCheck::CloseAfterClaim() {
    // The frame of the claim press is not the tap that closes it.
    co_await NextFrame{};
    double until = engine().unscaledTime() + kClaimMessageSeconds;
    co_await WaitUntil{[this, until] {
        // The wait ends on a tap, at the deadline, or when the panel was closed some other way,
        // such as by the cancel button.
        bool tapped = Input::GetMouseButtonDown(0) ||
                      (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
        return tapped || engine().unscaledTime() >= until || !DailyRewradPanel->activeSelf();
    }};
    Close();
}

void DailyRewardCheck::Close() {
    DailyRewradPanel->SetActive(false);
    if (manager) manager->UpdateUI();  // the hint of the state, if any, comes back
}

// Neither the date nor the day index changes, so a reward that was not claimed is offered again at
// the next menu start.
void DailyRewardCheck::DailyReward_Cancel_Btn_Click() {
    Close();
}

void DailyRewardCheck::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("DailyRewradPanel", DailyRewradPanel);
    d.Field("Blink_img", Blink_img);
    d.Field("reward", reward);
    d.Field("claimBtn", claimBtn);
    d.Field("bg", bg);
    d.Field("rewardText", rewardText);
    d.Method("dayCheck", &DailyRewardCheck::dayCheck);
    d.Method("DailyReward_Claim_Btn_Click", &DailyRewardCheck::DailyReward_Claim_Btn_Click);
    d.Method("DailyReward_Cancel_Btn_Click", &DailyRewardCheck::DailyReward_Cancel_Btn_Click);
}

TV_COMPONENT(DailyRewardCheck);

}  // namespace tv
