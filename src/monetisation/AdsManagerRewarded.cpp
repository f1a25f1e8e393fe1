// The rewarded offer of AdsManager: the rewarded ad shown for an offer kind and the
// reward handed to the controller of that kind.

#include <utility>

#include "monetisation/AdsManager.h"
#include "platform/Log.h"
#include "platform/ads/RewardedAd.h"

namespace tv {

// Lets go of the held ad before asking for a new one. Until an ad arrives, rewardedAd stays empty
// and ShowRewardBasedVideo takes its not-ready path, which starts another load.
void AdsManager::LoadRewardedAd() {
    if (rewardedAd) DestroyRewardedAd();
    Log::Info("Loading rewarded ad.");
    Ref<AdsManager> self(this);
    RewardedAd::Load(RewardedId, AdRequest{},
                     [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                         if (!self) return;
                         if (error) {
                             Log::Error("Rewarded ad failed to load an ad with error : " + error->ToString());
                             return;
                         }
                         if (!ad) return;
                         auto info = ad->GetResponseInfo();
                         Log::Info("Rewarded ad loaded with response : " + (info ? info->ToString() : ""));
                         // Two loads overlap when a second begins before the first has answered.
                         // The ad that arrived earlier is then destroyed before the later one
                         // takes its place.
                         if (self->rewardedAd && self->rewardedAd != ad) self->rewardedAd->Destroy();
                         self->rewardedAd = ad;
                         // Subscriptions belong to one ad object, so each newly loaded ad needs
                         // them again.
                         self->SubscribeRewardedEvents();
                     });
}

void AdsManager::SubscribeRewardedEvents() {
    Ref<AdsManager> self(this);
    rewardedAd->onFullScreenOpened.Subscribe([self] {
        Log::Info("Rewarded ad full screen content opened.");
        if (self) self->rewardedUnavailable_ = nullptr;  // it is on screen: the caller has its answer
    });
    rewardedAd->onFullScreenClosed.Subscribe([self] {
        Log::Info("Rewarded ad full screen content closed.");
        // Asks for the next ad as soon as this one closes, so that a later offer can find one
        // ready.
        if (self) self->LoadRewardedAd();
    });
    rewardedAd->onFullScreenFailed.Subscribe([self](AdError e) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
        if (!self) return;
        self->LoadRewardedAd();
        // The exchange empties the member before the callback runs: the caller is told once, and a
        // new offer made from inside the callback can store its own.
        if (auto tell = std::exchange(self->rewardedUnavailable_, nullptr)) tell();
    });
}

void AdsManager::DestroyRewardedAd() {
    if (!rewardedAd) return;
    rewardedAd->Destroy();
    rewardedAd.reset();
}

void AdsManager::ShowRewardBasedVideo(int val) {
    ShowRewardBasedVideo(val, nullptr);
}

void AdsManager::ShowRewardBasedVideo(int val, std::function<void()> unavailable) {
    // The reward callback carries no offer kind; HandleUserEarnedReward reads it back from here.
    count = val;
    if (HeldBack("Rewarded ad")) {
        if (unavailable) unavailable();
        return;
    }
    if (!rewardedAd || !rewardedAd->CanShowAd()) {
        // A warning, not an error: the player is told and a new ad is on its way.
        Log::Warning("Rewarded ad is not ready yet.");
        LoadRewardedAd();
        if (unavailable) unavailable();
        return;
    }
    Log::Info("Showing rewarded ad.");
    // Coming back from the rewarded ad is no reason for an app-open ad either.
    OpenAppPause = true;
    // Must be stored before Show, because the failure event looks for it; the opened event drops
    // it.
    rewardedUnavailable_ = std::move(unavailable);
    Ref<AdsManager> self(this);
    rewardedAd->Show([self](Reward reward) {
        if (self) self->HandleUserEarnedReward(reward);
    });
}

// Finds the controller by type name at the moment of the reward, so it must exist in the running
// scene by then. Only the first entry of a kind is used.
void AdsManager::HandleUserEarnedReward(const Reward&) {
    for (auto& t : rewardTargets) {
        if (t.kind != count) continue;
        Component* target = Engine::Current().FindComponentByTypeName(t.type);
        if (!target) {
            Log::Errorf("The reward of offer kind {} has no {} to go to.", count, t.type);
            return;
        }
        // With a list in the context, CallMethod gathers its failures here instead of logging
        // them, each starting with "reward: " from the file name set below.
        std::vector<std::string> errors;
        LoadContext ctx;
        ctx.file = "reward";
        ctx.errors = &errors;
        CallMethod(*target, t.method, Json::array(), ctx);
        for (auto& e : errors) Log::Error(e);
        return;
    }
}

}  // namespace tv
