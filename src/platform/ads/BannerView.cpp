/*
 * Takes a banner through loading, showing, hiding and destruction, while the network supplies the
 * clock, the answers and the event record. Create registers the view for drawing, and LoadAd posts
 * a task that fills it later. MaybeImpression is reached from both that task and Show, so the ad
 * may arrive before or after the view is made visible. The impressed_ flag limits each loaded ad
 * to one impression.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/HouseAdNetwork.h"

namespace tv {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)),
      size_(size),
      position_(position),
      format_(size == AdSize::MediumRectangle() ? AdFormat::Rect : AdFormat::Banner) {}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> b(new BannerView(std::move(unitId), size, position));
    auto& net = HouseAdNetwork::Get();
    net.AddBanner(b);
    net.Record(
        b->format_, "create",
        std::to_string(size.width) + "x" + std::to_string(size.height) + " " + AdPositionName(position));
    return b;
}

BannerView::~BannerView() {
    HouseAdNetwork::Get().RemoveBanner(this);
}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    auto& net = HouseAdNetwork::Get();
    std::string keywords;
    for (auto& k : request.keywords) keywords += (keywords.empty() ? "" : ",") + k;
    net.Record(format_, "load", keywords.empty() ? unitId_ : unitId_ + " keywords=" + keywords);
    // The answer and the unit check are taken now, so a SetAnswer made while this load is pending
    // affects later loads only.
    NetworkAnswer answer = net.answer(format_);
    auto unitError = net.CheckUnit(format_, unitId_);
    // Two loads in a row get serials 1 and 2. When the first task runs, 1 no longer matches
    // loadSerial_, so it ends without raising an event.
    unsigned serial = ++loadSerial_;
    std::weak_ptr<BannerView> self = weak_from_this();
    net.Post(answer.delay, [self, serial, answer, unitError] {
        auto b = self.lock();
        if (!b || b->destroyed_ || serial != b->loadSerial_) return;  // replaced or gone
        auto& net = HouseAdNetwork::Get();
        std::optional<AdError> error = unitError;
        if (!error && !answer.fill) error = AdError{3, "No fill."};
        // A failed reload leaves promotion_ and loaded_ as they were, so an earlier ad stays on
        // screen.
        if (error) {
            net.Record(b->format_, "load_failed", error->message);
            b->onLoadFailed.Raise(*error);
            return;
        }
        b->promotion_ = net.NextPromotion(b->format_);
        b->response_ = net.MakeResponse(b->format_, b->promotion_);
        b->loaded_ = true;
        b->impressed_ = false;
        net.Record(b->format_, "loaded", b->promotion_.title);
        b->onLoaded.Raise();
        // Comes after onLoaded, so a handler that hides or destroys the view also holds back the
        // impression.
        b->MaybeImpression();
    });
}

void BannerView::MaybeImpression() {
    if (!showing() || impressed_) return;
    impressed_ = true;
    HouseAdNetwork::Get().Record(format_, "impression", promotion_.title);
    onImpression.Raise();
}

void BannerView::Show() {
    if (destroyed_) return;
    HouseAdNetwork::Get().Record(format_, "show");
    visible_ = true;
    MaybeImpression();
}

void BannerView::Hide() {
    if (destroyed_) return;
    HouseAdNetwork::Get().Record(format_, "hide");
    visible_ = false;
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    HouseAdNetwork::Get().Record(format_, "destroy");
    HouseAdNetwork::Get().RemoveBanner(this);
}

void BannerView::Click() {
    if (!showing()) return;
    HouseAdNetwork::Get().Record(format_, "clicked", promotion_.title);
    onClicked.Raise();
}

}  // namespace tv
