/*
 * Mirrors the state of HouseAdNetwork onto a tree of widgets once per frame. Awake builds the
 * whole tree up front, hidden; LateUpdate then reads the network, switches panels on or off and
 * rewrites their texts, so no ad state is remembered here between frames. Input goes the other
 * way: the button listeners call the network or its consent service, and the outcome shows when
 * LateUpdate next reads them. The rectangle banner in the bottom left corner also depends on the
 * dialogs around it, which RectBannerRoom measures anew each frame.
 */
#include "platform/ads/HouseAdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/BannerKeepOut.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace tv {

TV_COMPONENT(HouseAdScreen);

namespace {
// Canvas units per point of an ad's size: a 320×50 banner is 640×100 on the 1920×1080 canvas.
constexpr float kDensity = 2.0f;

// Reuses the object's RectTransform when there is one, so it can be called again on the same
// object, as ShowBanner does each frame for a visible banner. With equal anchors `size` is the
// size itself; with anchors apart it is added to the stretched span, so -24 makes a title 24 units
// narrower than its panel.
RectTransform* Place(SceneObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos,
                     Vector2 size) {
    auto* r = o->GetComponent<RectTransform>();
    if (!r) r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

// Adds a new Text on each call, unlike Place, so it is meant to run once per object. The words are
// left for the caller to set.
Text* Label(SceneObject* o, int size, TextAnchor align, Color color, bool bold) {
    auto* t = o->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->font = bold ? Text::kBold : Text::kRegular;
    return t;
}
}  // namespace

void HouseAdScreen::Ensure(Engine& engine) {
    if (engine.FindObjectOfType<HouseAdScreen>()) return;
    SceneObject* o = engine.CreateObject("HouseAdScreen");
    engine.DontDestroyOnLoad(o);
    o->AddComponent<HouseAdScreen>();
}

// The title is anchored to the upper half of the panel and the text to the lower half, so both
// follow when the root is resized. The root gets no placement here: the caller has to Place it,
// once for the full-screen panel and each frame for a banner. It starts inactive until LateUpdate
// finds something to show in it.
HouseAdScreen::Panel HouseAdScreen::MakePanel(const char* name, Transform* parent) {
    Panel p;
    SceneObject* root = engine().CreateObject(name, parent);
    p.root = root;
    p.background = root->AddComponent<Image>();
    p.background->rounded = 8;
    SceneObject* title = engine().CreateObject("Title", &root->transform());
    Place(title, {0, 0.5f}, {1, 1}, {0.5f, 1}, {0, -8}, {-24, -8});
    p.title = Label(title, 40, TextAnchor::MiddleCenter, Color::white(), true);
    SceneObject* text = engine().CreateObject("Text", &root->transform());
    Place(text, {0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 8}, {-24, -8});
    p.text = Label(text, 26, TextAnchor::MiddleCenter, Color{1, 1, 1, 0.9f}, false);
    root->SetActive(false);
    return p;
}

// The label is stretched over the whole button, so it follows the size the caller gives the button
// afterwards. `labelOut` may be null when the words stay fixed; the close button passes it because
// LateUpdate changes its label with the ad's format.
Ref<SceneObject> HouseAdScreen::MakeButton(const char* name, Transform* parent, const char* label,
                                           Ref<Text>* labelOut) {
    SceneObject* b = engine().CreateObject(name, parent);
    auto* img = b->AddComponent<Image>();
    img->color = Color{1, 1, 1, 0.95f};
    img->rounded = 20;
    b->AddComponent<Button>();
    SceneObject* l = engine().CreateObject("Label", &b->transform());
    Place(l, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* t = Label(l, 36, TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.15f, 1}, true);
    t->text = label;
    if (labelOut) *labelOut = t;
    return b;
}

void HouseAdScreen::Awake() {
    auto* canvas = object().AddComponent<Canvas>();
    canvas->sortOrder = 1000;  // ads cover the game's own interface
    Transform* root = &transform();

    banner_ = MakePanel("Banner", root);
    rect_ = MakePanel("Rect", root);

    // Built like a banner panel, then stretched over the canvas with square corners and larger
    // type, since ShowBanner never touches this one.
    full_ = MakePanel("FullScreen", root);
    Place(full_.root.get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    full_.background->rounded = 0;
    full_.title->fontSize = 110;
    full_.text->fontSize = 48;
    SceneObject* badge = engine().CreateObject("Badge", &full_.root->transform());
    Place(badge, {0, 1}, {0, 1}, {0, 1}, {40, -30}, {600, 60});
    badge_ = Label(badge, 34, TextAnchor::MiddleLeft, Color{1, 1, 1, 0.8f}, true);
    SceneObject* count = engine().CreateObject("Countdown", &full_.root->transform());
    Place(count, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {1200, 70});
    countdown_ = Label(count, 40, TextAnchor::MiddleCenter, Color::white(), true);
    close_ = MakeButton("Close", &full_.root->transform(), "Close", &closeLabel_);
    Place(close_.get(), {1, 1}, {1, 1}, {1, 1}, {-40, -30}, {300, 90});
    // PressClose reports a refusal as text; a press on the screen has nobody to show it to, so the
    // text is dropped.
    close_->GetComponent<Button>()->onClick.AddListener([] {
        std::string ignored;
        HouseAdNetwork::Get().PressClose(ignored);
    });
    // Tapping the promotion itself counts as a click on the ad.
    full_.root->AddComponent<Button>()->onClick.AddListener([] { HouseAdNetwork::Get().ClickFullScreen(); });

    SceneObject* consent = engine().CreateObject("ConsentForm", root);
    consent_ = consent;
    consent->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
    SceneObject* box = engine().CreateObject("Box", &consent->transform());
    Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 640});
    auto* boxImg = box->AddComponent<Image>();
    boxImg->color = Color{0.97f, 0.97f, 0.98f, 1};
    boxImg->rounded = 24;
    SceneObject* heading = engine().CreateObject("Heading", &box->transform());
    Place(heading, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 90});
    Label(heading, 56, TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.15f, 1}, true)->text = "Your privacy";
    SceneObject* body = engine().CreateObject("Body", &box->transform());
    // The box is 1200×640, so the body comes out 1080×340 and, raised by 20, spans 170 to 510 from
    // the bottom. That ends where the heading begins and stays 20 above the buttons, which reach
    // up to 150.
    Place(body, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 20}, {-120, -300});
    Label(body, 32, TextAnchor::MiddleCenter, Color{0.2f, 0.2f, 0.25f, 1}, false)->text =
        "Tolvara shows promotions between flights. May we use what you play to choose them? "
        "You can change your mind later in the settings.";
    auto yes = MakeButton("Consent", &box->transform(), "Consent", nullptr);
    // The two buttons stand on either side of the middle: this one has its left edge 20 units to
    // the right of it, the other its right edge 20 units to the left, which leaves a gap of 40.
    Place(yes.get(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 50}, {420, 100});
    yes->GetComponent<Image>()->color = Color{0.12f, 0.44f, 0.85f, 1};
    // White on the blue button: the dark label of the plain buttons does not read there.
    if (Text* label = yes->GetComponentInChildren<Text>()) label->color = Color::white();
    // Choose also runs the callback that marks the form as open, so the form needs no hiding here:
    // LateUpdate sees it gone and switches it off.
    yes->GetComponent<Button>()->onClick.AddListener([] {
        std::string ignored;
        HouseAdNetwork::Get().consent().Choose(true, ignored);
    });
    auto no = MakeButton("Decline", &box->transform(), "Do not consent", nullptr);
    Place(no.get(), {0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 50}, {420, 100});
    no->GetComponent<Button>()->onClick.AddListener([] {
        std::string ignored;
        HouseAdNetwork::Get().consent().Choose(false, ignored);
    });
    consent->SetActive(false);
}

// A null banner, or one that is not showing, hides the panel. Size, place, colour and words are
// all set again on each call, so a banner that moves or is replaced needs no notice.
void HouseAdScreen::ShowBanner(Panel& p, const BannerView* b) {
    bool on = b && b->showing();
    Vector2 size;
    if (on) {
        size = {static_cast<float>(b->size().width) * kDensity,
                static_cast<float>(b->size().height) * kDensity};
        // The rectangle banner gives way to the dialogs it is shown beside.
        if (b->format() == AdFormat::Rect && b->position() == AdPosition::BottomLeft) {
            // No room hides the panel for this frame only; the next frame asks again, so the
            // banner returns once there is space. In the other positions a rectangle keeps its
            // full size.
            std::optional<Rect> room = RectBannerRoom(size);
            on = room.has_value();
            if (room) size = {room->width, room->height};
        }
    }
    if (p.root->activeSelf() != on) p.root->SetActive(on);
    // Past this point `b` is not null, because `on` can only be true for a banner that exists.
    if (!on) return;
    // The starting anchor is the top centre, which is why the Top case changes nothing.
    Vector2 anchor{0.5f, 1}, pos{0, 0};
    switch (b->position()) {
        case AdPosition::TopLeft:
            anchor = {0, 1};
            break;
        case AdPosition::TopRight:
            anchor = {1, 1};
            break;
        case AdPosition::Bottom:
            anchor = {0.5f, 0};
            break;
        case AdPosition::BottomLeft:
            anchor = {0, 0};
            break;
        case AdPosition::BottomRight:
            anchor = {1, 0};
            break;
        case AdPosition::Center:
            anchor = {0.5f, 0.5f};
            break;
        case AdPosition::Top:
            break;
    }
    // Using one vector for both anchors and the pivot pins the matching corner or edge of the
    // banner to that of the canvas: {1, 0} puts its bottom right corner in the canvas's bottom
    // right corner.
    Place(p.root.get(), anchor, anchor, anchor, pos, size);
    p.background->color = b->promotion().color;
    p.title->text = b->promotion().title;
    bool rect = b->format() == AdFormat::Rect;
    // A rectangle drawn smaller keeps its words in proportion.
    float share = rect ? size.x / (static_cast<float>(b->size().width) * kDensity) : 1.0f;
    // A rectangle of 600 units given only 450 has a share of 0.75, so the title is drawn at 33 and
    // the text at 20. The lower limits of 20 and 16 take over when the share gets small: at 0.4
    // the sizes would be 18 and 10.
    p.title->fontSize = rect ? std::max(20, static_cast<int>(std::lround(44 * share))) : 34;
    p.text->fontSize = std::max(16, static_cast<int>(std::lround(26 * share)));
    p.text->text = rect ? b->promotion().text : "";
}

std::optional<Rect> HouseAdScreen::RectBannerRoom(Vector2 standard) {
    UiPlacement root = UiLayout::Resolve(object());
    // While this canvas has no valid placement there is no scale to convert with, so the banner
    // gets its standard size.
    if (!root.valid()) return Rect{0, 0, standard.x, standard.y};
    std::vector<Rect> boxes;
    // A box without a valid placement takes up no room. Screen rectangles are divided by this
    // canvas's scale: at a scale of 0.5, a box 400 pixels wide counts as 800 units.
    for (BannerKeepOut* k : engine().FindObjectsOfType<BannerKeepOut>()) {
        UiPlacement at = UiLayout::Resolve(k->object());
        if (!at.valid()) continue;
        // Into this canvas's units, whatever canvas the box is on.
        boxes.push_back({at.screen.x / root.canvasScale, at.screen.y / root.canvasScale,
                         at.screen.width / root.canvasScale, at.screen.height / root.canvasScale});
    }
    return RectBannerRule::Place({root.local.width, root.local.height}, standard, boxes);
}

void HouseAdScreen::LateUpdate() {
    auto& net = HouseAdNetwork::Get();
    // There is one panel for rectangles and one for all other banners. If several of a kind are
    // showing, the last in the network's list is the one drawn.
    const BannerView *banner = nullptr, *rect = nullptr;
    for (auto& b : net.Banners()) {
        if (!b->showing()) continue;
        if (b->format() == AdFormat::Rect)
            rect = b.get();
        else
            banner = b.get();
    }
    ShowBanner(banner_, banner);
    ShowBanner(rect_, rect);

    const FullScreenState* fs = net.fullScreen();
    if (full_.root->activeSelf() != (fs != nullptr)) full_.root->SetActive(fs != nullptr);
    if (fs) {
        full_.background->color = fs->promotion.color;
        full_.title->text = fs->promotion.title;
        full_.text->text = fs->promotion.text;
        AdFormat f = fs->ad->format();
        badge_->text = f == AdFormat::Rewarded  ? "Ad - watch to the end for your reward"
                       : f == AdFormat::AppOpen ? "Ad - welcome back"
                                                : "Ad";
        // Both countdowns round up, so 2.3 seconds left reads as 3 and the number does not reach 0
        // while the player still has to wait.
        float closeIn = net.CloseIn();
        close_->SetActive(closeIn <= 0);
        // Opened at 100 with a length of 15, an ad at 112.4 has 2.6 seconds left and shows 3. The
        // network's clock counts real seconds, so this goes on while the application is paused
        // behind the ad.
        double left = fs->length - (net.now() - fs->openedAt);
        if (f == AdFormat::Rewarded)
            countdown_->text = fs->earned
                                   ? "Reward earned!"
                                   : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        else
            countdown_->text =
                closeIn > 0 ? "Close in " + std::to_string(static_cast<int>(std::ceil(closeIn))) : "";
        closeLabel_->text = f == AdFormat::AppOpen ? "Continue" : "Close";
    }
    bool form = net.consent().formOnScreen();
    if (consent_->activeSelf() != form) consent_->SetActive(form);
}

}  // namespace tv
