/*
 * LateUpdate drives the marker: it takes the next target from the level's world, projects it to
 * screen fractions and, when the result is off screen, pulls that point into the box the margins
 * leave and places the parts there. The geometry and text helpers keep no state, so they can be
 * called with plain numbers. Start has to find the child parts first; a missing part is skipped
 * when the marker is drawn. The target and the shown state carry over between frames, and the name
 * reported to scripted runs depends on both.
 */
#include "simulator/RouteMarker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/view/View.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/WorldTags.h"

namespace tv {

TV_COMPONENT(RouteMarker);

void RouteMarker::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("camera", camera);
    d.Field("marginLeftBottom", marginLeftBottom);
    d.Field("marginRightTop", marginRightTop);
    d.Field("tipRadius", tipRadius);
    d.Field("ringColor", ringColor);
    d.Field("goalColor", goalColor);
    d.Property("targetName", &RouteMarker::targetName);
}

// A ring leaves the search once it is switched off. Both ring tags go into one search, so the
// order in the world decides between them, not the order of the tags. The goal tags are tried only
// when no active ring is left.
SceneObject* RouteMarker::NextTarget(const Transform& world, bool parkingDrive) {
    if (parkingDrive) return FindTagged(world, {"win"});
    if (SceneObject* ring = FindTagged(world, {"CheckPoints", "LastCheckPoints"})) return ring;
    return FindTagged(world, {"Completed", "CompletedParking"});
}

Vector2 RouteMarker::ViewPoint(const Camera& camera, Vector3 world) {
    Vector3 s = camera.WorldToScreenPoint(world);
    Vector2 view{s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height())};
    // A positive depth means the point is in front of the camera, where the plain fractions hold,
    // even outside 0..1.
    if (s.z > 0) return view;
    // Behind: the projection mirrors the point through the middle; undo that and push it out.
    Vector2 c{0.5f - view.x, 0.5f - view.y};
    // The result lies ten screen fractions from the middle whatever the direction, so a point
    // behind can't pass for one in view. With view (0.7, 0.5), c is (-0.2, 0), out is 50 and the
    // result is (-9.5, 0.5), far off to the left.
    float length = std::sqrt(c.x * c.x + c.y * c.y);
    // Without this a point projected onto the middle would divide by nearly zero; it gives (0.5,
    // -9.5) instead.
    if (length < 1e-4f) c = {0, -1}, length = 1;  // straight behind: turn down and round
    float out = 10.0f / length;
    return {0.5f + c.x * out, 0.5f + c.y * out};
}

Rect RouteMarker::Box(const Rect& display) const {
    float x0 = display.x + marginLeftBottom.x, y0 = display.y + marginLeftBottom.y;
    float x1 = display.x + display.width - marginRightTop.x,
          y1 = display.y + display.height - marginRightTop.y;
    // A display too small for the margins keeps its middle.
    if (x1 < x0) x0 = x1 = (x0 + x1) * 0.5f;
    // For example, a width of 1000 with margins of 640 on both sides gives x0 = 640 and x1 = 360,
    // so both become 500 and the box has no width.
    if (y1 < y0) y0 = y1 = (y0 + y1) * 0.5f;
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RouteMarker::PinInside(Vector2 point, const Rect& box) {
    Vector2 c = box.center();
    float dx = point.x - c.x, dy = point.y - c.y;
    float hx = box.width * 0.5f, hy = box.height * 0.5f;
    constexpr float kOff = std::numeric_limits<float>::infinity();
    // The offset measured in half widths: above 1 the point is outside on this axis. A flat box
    // gives infinity unless the point is exactly on its line, which avoids dividing by zero and
    // leads to the clamp below.
    float sx = hx > 0 ? std::fabs(dx) / hx : (dx != 0 ? kOff : 0.0f);
    float sy = hy > 0 ? std::fabs(dy) / hy : (dy != 0 ? kOff : 0.0f);
    // The larger ratio wins so that both axes shrink alike and the direction is kept; the floor of
    // 1 leaves inside points alone. In a box of 200 by 100 at the origin, (500, 150) gives ratios
    // 4 and 2 and lands on (200, 75).
    float scale = std::max({sx, sy, 1.0f});
    // A box with no width or height left: the nearest point of it.
    if (!std::isfinite(scale))
        return {std::clamp(point.x, box.x, box.x + box.width),
                std::clamp(point.y, box.y, box.y + box.height)};
    return {c.x + dx / scale, c.y + dy / scale};
}

std::string RouteMarker::DistanceText(float metres) {
    // Rounded to tens, so 847 reads "850 m". From 995 on this would give "1000 m", so the
    // kilometre form takes over there with "1.0 km".
    if (metres < 995.0f) return fmt::format("{} m", static_cast<int>(std::lround(metres / 10.0f) * 10));
    return fmt::format("{:.1f} km", metres / 1000.0f);
}

void RouteMarker::Start() {
    auto child = [this](const char* name) -> SceneObject* {
        Transform* t = transform().Find(name);
        return t ? &t->object() : nullptr;
    };
    face_ = child("Face");
    tip_ = child("Tip");
    if (face_) faceImage_ = face_->GetComponent<Image>();
    if (tip_) tipImage_ = tip_->GetComponent<Image>();
    if (SceneObject* d = child("Distance")) distance_ = d->GetComponent<Text>();
    // shown_ starts as true, so this first call gets past the early return in Show and really
    // hides the children.
    Show(false);
}

void RouteMarker::Show(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    // Only the children are switched; the marker's own object is left as it is.
    for (Transform* c : transform().children()) c->object().SetActive(shown);
}

void RouteMarker::LateUpdate() {
    Game_Manager* gm = manager.get();
    SceneObject* world = gm ? gm->world() : nullptr;
    // gm is used without a null check further down: a world implies a manager, and every later use
    // comes after live has been found true.
    bool live = world && camera && camera->object().activeInHierarchy() && !gm->LevelEnded();
    bool parking = live && gm->CarControl && gm->CarControl->activeInHierarchy();
    SceneObject* next = live ? NextTarget(world->transform(), parking) : nullptr;
    target_ = next;
    if (!next) return Show(false);

    Vector3 at = next->transform().position();
    Vector2 view = ViewPoint(*camera, at);
    bool inView = view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
    auto* rt = GetComponent<RectTransform>();
    // Resolved for the parent, because the marker's position is set relative to the parent's
    // rectangle.
    UiPlacement display = rt ? UiLayout::Resolve(Deref(transform().parent()).object()) : UiPlacement{};
    if (inView || !display.valid()) return Show(false);
    Show(true);

    Rect canvas = display.canvasRect();
    Vector2 point{view.x * canvas.width, view.y * canvas.height};
    Vector2 pinned = PinInside(point, Box({0, 0, canvas.width, canvas.height}));
    // Anchored to the bottom left corner, the origin that point and the box are measured from, so
    // pinned can be used unchanged.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = pinned;

    // The tip on the rim, towards the target (in canvas units, so the screen's shape does
    // not bend the direction).
    float dx = point.x - pinned.x, dy = point.y - pinned.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Too short a line has no usable direction; the tip then keeps its last place.
    if (tip_ && length > 1e-3f) {
        auto& tip = Deref(tip_->GetComponent<RectTransform>());
        tip.anchoredPosition = {dx / length * tipRadius, dy / length * tipRadius};
        float turn = std::atan2(dy, dx) * Mathf::Rad2Deg;
        tip_->transform().setLocalRotation(Quaternion::Euler(0, 0, turn + 45.0f));
    }
    bool ring = next->CompareTag("CheckPoints") || next->CompareTag("LastCheckPoints");
    Color colour = ring ? ringColor : goalColor;
    if (faceImage_) faceImage_->color = colour;
    if (tipImage_) tipImage_->color = colour;
    if (distance_) {
        // Measured from the active plane, or in the parking drive from the active player's
        // aeroplane if it has one. With neither, the old text stays.
        SceneObject* from = gm->gamePlay_active_plane.get();
        if (parking)
            if (PlayerManager* p = gm->activePlayer(); p && p->aeroplane) from = p->aeroplane.get();
        if (from) distance_->text = DistanceText(Vector3::Distance(from->transform().position(), at));
    }
}

}  // namespace tv
