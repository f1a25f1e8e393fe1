/*
 * Simulates an ad network with a task queue on its own clock, one full-screen slot, a banner list
 * and an event log. Callers post work with a delay; the pump calls Tick each frame, which runs
 * what is due, then pays a reward and closes the full-screen ad if it is time. Opening and closing
 * change the slot at once but post their events, so handlers run from Tick. AppStateNotifier is
 * told when an ad covers the game and when the slot is free again.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/HouseAdScreen.h"

namespace tv {

namespace {

constexpr size_t kMaxRecords = 20000;
constexpr const char* kUnitPrefix = "tv-house/";

std::unique_ptr<HouseAdNetwork>& Slot() {
    static std::unique_ptr<HouseAdNetwork> slot;
    return slot;
}

// Advances the network's clock once per frame, after Start and before Update, so the
// game's handlers run in the frame like any other callback.
class AdNetworkPump : public EngineSystem {
  public:
    explicit AdNetworkPump(Engine& engine) : engine_(engine) {}
    void BeforeUpdate() override {
        if (!screen_) {
            HouseAdScreen::Ensure(engine_);
            screen_ = true;
        }
        // Fetched each frame because Reset replaces the network, which would leave a stored
        // reference dangling.
        HouseAdNetwork& net = HouseAdNetwork::Get();
        net.Tick(engine_.unscaledDeltaTime());
        // What is on top takes the back key before the interface and the behaviours look.
        InputState& in = engine_.input();
        // Checked after Tick, so an ad that closed during this tick no longer takes the key.
        if (net.modalOnScreen() && in.down[static_cast<size_t>(KeyCode::Escape)]) {
            net.PressBack();
            in.Consume(KeyCode::Escape);
        }
    }

  private:
    Engine& engine_;
    bool screen_ = false;
};

}  // namespace

HouseAdNetwork::HouseAdNetwork() : answers_(kAdFormatCount), promotionTurn_(kAdFormatCount, 0) {}

HouseAdNetwork& HouseAdNetwork::Get() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new HouseAdNetwork());
        slot->Configure(AdConfig::Build());
    }
    return *slot;
}

void HouseAdNetwork::Reset() {
    // Pending tasks go with the old network, so their callbacks do not run.
    Slot().reset(new HouseAdNetwork());
    Slot()->Configure(AdConfig::Build());
    AppStateNotifier::Reset();
}

std::string HouseAdNetwork::TestUnit(AdFormat format) {
    return std::string(kUnitPrefix) + AdFormatName(format) + "/test";
}

void HouseAdNetwork::Configure(const AdConfig& config) {
    config_ = config;
}

void HouseAdNetwork::SetAnswer(AdFormat format, NetworkAnswer answer) {
    answers_[static_cast<size_t>(format)] = answer;
    Record(format, "answer",
           std::string("fill=") + (answer.fill ? "true" : "false") + " delay=" +
               fmt::format("{}", answer.delay) + " fail_show=" + (answer.failShow ? "true" : "false"));
}

NetworkAnswer HouseAdNetwork::answer(AdFormat format) const {
    return answers_[static_cast<size_t>(format)];
}

void HouseAdNetwork::Initialize(std::function<void()> done) {
    Record("sdk", "initialize");
    // Capturing `this` is fine because the task is stored in this network's own queue and is
    // destroyed with it.
    Post(0.0f, [this, done = std::move(done)] {
        initialized_ = true;
        Record("sdk", "initialized");
        if (done) done();
    });
}

void HouseAdNetwork::EnsurePump() {
    // With no current engine there is no pump, and posted tasks wait until Tick is called
    // directly.
    if (Engine::HasCurrent()) Engine::Current().System<AdNetworkPump>();
}

void HouseAdNetwork::Post(float delay, std::function<void()> task) {
    EnsurePump();
    // A negative delay counts as zero. With now_ at 10 and a delay of 0.5, the task is due at 10.5
    // and runs in the first Tick that brings the clock there. The rising order number settles
    // ties, so tasks due together run in the order they were posted.
    tasks_.push_back({now_ + std::max(0.0f, delay), ++order_, std::move(task)});
}

void HouseAdNetwork::Tick(float realDt) {
    now_ += std::max(0.0f, realDt);
    // Only what was posted before this tick runs now; what a task posts waits a frame.
    unsigned long long last = order_;
    for (;;) {
        // Sorts runnable tasks before the rest, then by due time, then by posting order. If the
        // minimum is not runnable, nothing is, and the loop ends. A zero-delay task posted from a
        // callback is already due, but its order is above `last`, so it is passed over.
        auto due = std::min_element(tasks_.begin(), tasks_.end(), [last, this](const Task& a, const Task& b) {
            bool ra = a.due <= now_ && a.order <= last, rb = b.due <= now_ && b.order <= last;
            if (ra != rb) return ra;
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == tasks_.end() || due->due > now_ || due->order > last) break;
        // The task is moved out and erased before it runs, because it may call Post, which can
        // reallocate tasks_ and invalidate `due`.
        auto run = std::move(due->run);
        tasks_.erase(due);
        GuardCall(run, "An ad callback");
    }
    if (!fullScreen_) return;
    FullScreenState& s = *fullScreen_;
    double elapsed = now_ - s.openedAt;
    // Only a rewarded ad has a length above zero, so the other formats never get here. Setting
    // `earned` before the callback keeps the reward to one payment.
    if (s.length > 0 && !s.earned && elapsed >= s.length) {
        s.earned = true;
        Record(AdFormat::Rewarded, "earned_reward");
        if (s.onEarned) s.onEarned(Reward{"reward", 1});
    }
    // Carries out a close that was asked for too early. The slot is tested again because onEarned
    // may have destroyed the ad.
    if (fullScreen_ && fullScreen_->closeWanted && CloseIn() <= 0) CloseNow();
}

std::optional<AdError> HouseAdNetwork::CheckUnit(AdFormat format, const std::string& unitId) const {
    if (unitId.empty()) return AdError{2, "The ad unit identifier is empty."};
    std::string want = std::string(kUnitPrefix) + AdFormatName(format) + "/";
    // rfind with position 0 tests for a prefix. The house prefix is checked first to tell an
    // unknown unit from one meant for another format. The size test below rejects an identifier
    // that stops after the format's slash, with no unit name.
    if (unitId.rfind(kUnitPrefix, 0) != 0) return AdError{2, "Unknown ad unit \"" + unitId + "\"."};
    if (unitId.rfind(want, 0) != 0 || unitId.size() == want.size())
        return AdError{2, "The ad unit \"" + unitId + "\" does not serve " + AdFormatName(format) + " ads."};
    return std::nullopt;
}

Promotion HouseAdNetwork::NextPromotion(AdFormat format) {
    if (config_.promotions.empty()) return Promotion{"Tolvara", "", Color{0.12f, 0.44f, 0.85f, 1.0f}};
    unsigned& turn = promotionTurn_[static_cast<size_t>(format)];
    // Each format starts at a different promotion so the screen does not repeat itself.
    size_t n = config_.promotions.size();
    // With three promotions, a format whose enum value is 2 gets index 2 first, then 0, then 1.
    // Each format has its own turn, so loads of one do not advance another.
    Promotion p = config_.promotions[(turn + static_cast<unsigned>(format)) % n];
    ++turn;
    return p;
}

ResponseInfo HouseAdNetwork::MakeResponse(AdFormat format, const Promotion& promotion) {
    return ResponseInfo{std::string("house-") + AdFormatName(format) + "-" + std::to_string(++serial_),
                        "HouseAdNetwork", promotion.title};
}

void HouseAdNetwork::AddBanner(const std::shared_ptr<BannerView>& banner) {
    banners_.push_back(banner);
}

void HouseAdNetwork::RemoveBanner(const BannerView* banner) {
    // Expired entries are dropped along with the wanted one. This also covers the call from the
    // banner's destructor, where lock() already returns null and the pointer comparison could not
    // match.
    std::erase_if(banners_, [banner](const std::weak_ptr<BannerView>& w) {
        auto b = w.lock();
        return !b || b.get() == banner;
    });
}

std::vector<std::shared_ptr<BannerView>> HouseAdNetwork::Banners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && !b->destroyed()) out.push_back(b);
    return out;
}

bool HouseAdNetwork::OpenFullScreen(FullScreenState state, std::string& error) {
    if (fullScreen_) {
        error = std::string("Another full-screen ad (") + AdFormatName(fullScreen_->ad->format()) +
                ") is on screen.";
        return false;
    }
    state.openedAt = now_;
    fullScreen_ = std::move(state);
    std::weak_ptr<FullScreenAd> ad = fullScreen_->ad;
    AdFormat format = fullScreen_->ad->format();
    // The ad's own screen takes the foreground, as it would on a phone.
    AppStateNotifier::Get().SetCoveredByAd(true);
    // The opened event is posted here and the closed event in CloseNow, both without delay, so
    // opened is raised first even if the ad closes at once.
    Post(0.0f, [this, ad, format] {
        auto a = ad.lock();
        if (!a) return;
        Record(format, "opened", a->promotion().title);
        a->onFullScreenOpened.Raise();
        Record(format, "impression", a->promotion().title);
        a->onImpression.Raise();
    });
    return true;
}

float HouseAdNetwork::CloseIn() const {
    if (!fullScreen_) return 0;
    // An ad opened at 10 with closeAfter 5 has 3 seconds left when now_ is 12.
    double left = fullScreen_->closeAfter - (now_ - fullScreen_->openedAt);
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void HouseAdNetwork::CloseNow() {
    if (!fullScreen_) return;
    // The ad is moved out before the slot is emptied, so it lives on until its closed event has
    // been raised.
    std::shared_ptr<FullScreenAd> ad = std::move(fullScreen_->ad);
    AdFormat format = ad->format();
    fullScreen_.reset();
    Record(format, "closed", ad->promotion().title);
    // The closed event first, then the game comes back to the foreground.
    Post(0.0f, [ad] {
        ad->onFullScreenClosed.Raise();
        // A handler of the closed event may have opened another ad. The slot is then taken again
        // and the application stays in the background, without a resume in between.
        if (!HouseAdNetwork::Get().fullScreen()) AppStateNotifier::Get().SetCoveredByAd(false);
    });
}

bool HouseAdNetwork::PressClose(std::string& error) {
    if (!fullScreen_) {
        error = "no full-screen ad is on screen";
        return false;
    }
    // The wish is remembered, so Tick closes the ad once CloseIn reaches zero. A rewarded ad has
    // closeAfter 0 and closes here, earned or not.
    fullScreen_->closeWanted = true;
    if (CloseIn() <= 0) CloseNow();
    return true;
}

bool HouseAdNetwork::PlayToEnd(std::string& error) {
    if (!fullScreen_ || fullScreen_->ad->format() != AdFormat::Rewarded) {
        error = "no rewarded ad is on screen";
        return false;
    }
    FullScreenState& s = *fullScreen_;
    // If Tick has already paid the reward, this only closes the ad.
    if (!s.earned) {
        s.earned = true;
        // Its time on screen is spent at once: the clock of a scripted player is the script.
        s.openedAt = now_ - s.length;
        Record(AdFormat::Rewarded, "earned_reward");
        if (s.onEarned) s.onEarned(Reward{"reward", 1});
    }
    if (fullScreen_) CloseNow();
    return true;
}

void HouseAdNetwork::PressBack() {
    std::string ignored;
    if (consent_.formOnScreen()) {
        Record(AdFormat::Consent, "back_key");
        consent_.Dismiss(ignored);
    } else if (fullScreen_) {
        Record(fullScreen_->ad->format(), "back_key");
        // Unlike PressClose, an early back key is not remembered: the player must press it again
        // once the button shows.
        if (CloseIn() <= 0) CloseNow();
    }
}

void HouseAdNetwork::ClickFullScreen() {
    if (!fullScreen_) return;
    // A copy of the pointer keeps the ad alive while its handlers run, even if one of them
    // destroys it and empties the slot.
    auto ad = fullScreen_->ad;
    Record(ad->format(), "clicked", ad->promotion().title);
    ad->onClicked.Raise();
}

void HouseAdNetwork::ForgetFullScreen(const FullScreenAd* ad) {
    if (fullScreen_ && fullScreen_->ad.get() == ad) {
        fullScreen_.reset();
        AppStateNotifier::Get().SetCoveredByAd(false);
    }
}

void HouseAdNetwork::Record(AdFormat format, std::string event, std::string detail) {
    Record(std::string(AdFormatName(format)), std::move(event), std::move(detail));
}

void HouseAdNetwork::Record(std::string format, std::string event, std::string detail) {
    // At 20000 records the oldest 2000 are dropped in one go, which avoids shifting the whole
    // vector on each new record. Count and EventsJson therefore cover only what is still kept.
    if (events_.size() >= kMaxRecords) events_.erase(events_.begin(), events_.begin() + kMaxRecords / 10);
    double t = Engine::HasCurrent() ? Engine::Current().time() : 0.0;
    events_.push_back({t, std::move(format), std::move(event), std::move(detail)});
}

int HouseAdNetwork::Count(AdFormat format, const std::string& event) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](auto& e) {
        return e.format == AdFormatName(format) && e.event == event;
    }));
}

Json HouseAdNetwork::EventsJson() const {
    Json out = Json::array();
    for (auto& e : events_) {
        Json j = {{"time", e.time}, {"format", e.format}, {"event", e.event}};
        if (!e.detail.empty()) j["detail"] = e.detail;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace tv
