#pragma once
// The house network: the ad network behind the ads layer on the desktop. Its ads are the
// game's own promotions, drawn by the game. It works offline and on the main thread only:
// every answer (a load, a failure, a full-screen event) is posted with a delay and handed
// over in the frame step, so callers always hear back on the main thread, never inside
// their own call.
//
// How it answers each format (fill, delay, show failures) can be set by scripted runs and
// tests. A full-screen ad takes the foreground as it would on a phone: the application is
// paused while it is on screen and resumed when it closes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/ads/AdConfig.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/HouseConsentService.h"

namespace tv {

class BannerView;
class FullScreenAd;

// How the network answers one format from now on.
struct NetworkAnswer {
    bool fill = true;       // false: loads fail with "no fill" (consent: no form is available)
    float delay = 0.5f;     // real seconds before a load (or consent answer) arrives
    bool failShow = false;  // true: showing fails to open the full-screen content
};

// One thing the network did or was asked to do, for reports and tests.
struct AdEventRecord {
    double time = 0;     // the game's scaled time, as log lines carry it
    std::string format;  // a format's name, or "sdk" for the network as a whole
    std::string event;
    std::string detail;
};

// The full-screen ad on screen, as the drawing and the scripted player see it.
struct FullScreenState {
    std::shared_ptr<FullScreenAd> ad;
    Promotion promotion;
    double openedAt = 0;
    float closeAfter = 0;  // seconds after opening when the close button appears
    float length = 0;      // rewarded: seconds of play until the reward
    bool earned = false;
    bool closeWanted = false;  // the player pressed close; it closes once it may
    std::function<void(Reward)> onEarned;
};

class HouseAdNetwork {
  public:
    static HouseAdNetwork& Get();
    // A fresh network (tests, and each scripted run): default answers, no ads, consent in memory.
    static void Reset();

    // Published test unit identifiers: any game may load them and always gets house ads.
    static std::string TestUnit(AdFormat format);

    void Configure(const AdConfig& config);
    const AdConfig& config() const { return config_; }
    void SetAnswer(AdFormat format, NetworkAnswer answer);
    NetworkAnswer answer(AdFormat format) const;

    // ---- start-up ----
    void Initialize(std::function<void()> done);
    bool initialized() const { return initialized_; }
    void SetRaiseEventsOnMainThread(bool on) { mainThreadEvents_ = on; }
    bool raisesEventsOnMainThread() const { return mainThreadEvents_; }

    // ---- the network's clock (real seconds, advanced by the frame step) ----
    void Tick(float realDt);
    double now() const { return now_; }
    // Runs `task` on the main thread `delay` real seconds from now (at the earliest, next frame).
    void Post(float delay, std::function<void()> task);
    size_t pendingTasks() const { return tasks_.size(); }

    // ---- serving ----
    // Null when the unit may serve `format`; else the error a load reports.
    std::optional<AdError> CheckUnit(AdFormat format, const std::string& unitId) const;
    Promotion NextPromotion(AdFormat format);
    ResponseInfo MakeResponse(AdFormat format, const Promotion& promotion);

    // ---- banners (kept for drawing) ----
    void AddBanner(const std::shared_ptr<BannerView>& banner);
    void RemoveBanner(const BannerView* banner);
    std::vector<std::shared_ptr<BannerView>> Banners() const;

    // ---- the full-screen ad ----
    // False with `error` set when another full-screen ad is on screen.
    bool OpenFullScreen(FullScreenState state, std::string& error);
    const FullScreenState* fullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
    // Seconds until the close button shows (0 when it shows).
    float CloseIn() const;
    // The player presses close: at once when the button shows, else as soon as it does.
    bool PressClose(std::string& error);
    // The rewarded ad on screen plays to its end (the reward is earned) and the player closes it.
    bool PlayToEnd(std::string& error);
    // The player taps the ad itself.
    void ClickFullScreen();
    // A full-screen ad or the consent form is on screen: it takes the back key and the
    // pointer, as on a phone.
    bool modalOnScreen() const { return fullScreen_.has_value() || consent_.formOnScreen(); }
    // The back key while something modal is up: the consent form is dismissed (it comes back
    // while consent is still required); a full-screen ad closes once its close button shows
    // (a rewarded ad at any time, paying nothing unless it has played to its end).
    void PressBack();
    // Called by a full-screen ad that is destroyed while on screen.
    void ForgetFullScreen(const FullScreenAd* ad);

    // ---- consent ----
    HouseConsentService& consent() { return consent_; }

    // ---- record ----
    void Record(AdFormat format, std::string event, std::string detail = {});
    void Record(std::string format, std::string event, std::string detail = {});
    const std::vector<AdEventRecord>& events() const { return events_; }
    int Count(AdFormat format, const std::string& event) const;
    Json EventsJson() const;

  private:
    HouseAdNetwork();
    void CloseNow();
    void EnsurePump();

    struct Task {
        double due;
        unsigned long long order;
        std::function<void()> run;
    };

    AdConfig config_;
    std::vector<NetworkAnswer> answers_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool mainThreadEvents_ = false;
    double now_ = 0;
    unsigned long long order_ = 0;
    std::vector<Task> tasks_;
    std::vector<unsigned> promotionTurn_;
    unsigned serial_ = 0;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::optional<FullScreenState> fullScreen_;
    HouseConsentService consent_;
    std::vector<AdEventRecord> events_;
};

}  // namespace tv
