#include "simulator/MiniMapMarkers.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "platform/view/View.h"
#include "simulator/Game_Manager.h"
#include "simulator/WorldTags.h"

namespace tv {

TV_COMPONENT(MiniMapMarkers);

void MiniMapMarkers::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("mapCamera", mapCamera);
    d.Field("edgeMargin", edgeMargin);
    d.Property("ringMarkers", &MiniMapMarkers::ringMarkers);
}

Vector2 MiniMapMarkers::ViewPoint(const Camera& camera, Vector3 world) {
    return ViewPoint(camera.projectionMatrix() * camera.worldToCameraMatrix(), world);
}

Vector2 MiniMapMarkers::ViewPoint(const Matrix4x4& worldToView, Vector3 world) {
    Vector3 ndc = worldToView.MultiplyPoint(world);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f};
}

Vector2 MiniMapMarkers::PinInside(Vector2 view, Vector2 margin) {
    Vector2 c{view.x - 0.5f, view.y - 0.5f};
    // Half the map's size less the margin, with a small floor so that a margin of half the map or
    // more cannot cause a division by zero.
    float hx = std::max(0.5f - margin.x, 1e-3f), hy = std::max(0.5f - margin.y, 1e-3f);
    // Both axes are divided by the larger overshoot, which keeps the direction. With margins of
    // 0.1, a point at (1.3, 0.5) is 0.8 from the middle against 0.4 allowed, so the scale is 2 and
    // it lands at (0.9, 0.5). The floor of 1 leaves points already inside untouched.
    float scale = std::max({std::fabs(c.x) / hx, std::fabs(c.y) / hy, 1.0f});
    return {0.5f + c.x / scale, 0.5f + c.y / scale};
}

void MiniMapMarkers::Start() {
    // A panel with a size of its own is the map's place, and the camera draws into it (so the
    // map keeps its size in canvas units beside the other controls at any window shape). A
    // panel with none covers exactly the camera's part of the screen instead.
    if (auto* rt = GetComponent<RectTransform>(); rt && mapCamera) {
        cameraFollowsPanel_ = rt->sizeDelta.x > 0 && rt->sizeDelta.y > 0;
        if (!cameraFollowsPanel_) {
            const Rect& r = mapCamera->rect;
            rt->anchorMin = {r.x, r.y};
            rt->anchorMax = {r.x + r.width, r.y + r.height};
            rt->anchoredPosition = {};
            rt->sizeDelta = {};
        }
    }
    auto child = [this](const char* path) -> SceneObject* {
        Transform* t = transform().Find(path);
        return t ? &t->object() : nullptr;
    };
    ringTemplate_ = child("Rings/Ring");
    nextRing_ = child("NextRing");
    goal_ = child("Goal");
    plane_ = child("Plane");
    if (Transform* h = transform().Find("Plane/Heading")) heading_ = h;
    if (ringTemplate_) ringTemplate_->SetActive(false);

    world_ = manager ? manager->world() : nullptr;
    if (!world_) return;
    const Transform& root = world_->transform();
    for (SceneObject* ring : CollectTagged(root, {"CheckPoints", "LastCheckPoints"})) {
        Marker m{ring, nullptr};
        if (ringTemplate_) m.marker = Instantiate(*ringTemplate_, ringTemplate_->transform().parent());
        rings_.push_back(m);
    }
    std::vector<SceneObject*> goals = CollectTagged(root, {"Completed", "CompletedParking"});
    if (!goals.empty()) goalTarget_ = goals.front();
}

void MiniMapMarkers::ShowAll(bool shown) {
    // Shown: the frame and the ring holder; each marker is then set once by the frame's pass.
    for (Transform* c : transform().children()) {
        SceneObject& o = c->object();
        bool marker = &o == nextRing_.get() || &o == goal_.get() || &o == plane_.get();
        if (!shown || !marker) o.SetActive(shown);
    }
}

void MiniMapMarkers::Place(SceneObject& marker, Vector2 view, bool pin, const Rect& map) {
    if (pin && map.width > 0 && map.height > 0)
        view = PinInside(view, {edgeMargin / map.width, edgeMargin / map.height});
    bool inside = view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
    marker.SetActive(inside);
    if (!inside) return;
    auto& rt = Deref(marker.GetComponent<RectTransform>());
    rt.anchorMin = rt.anchorMax = view;
    rt.anchoredPosition = {};
}

void MiniMapMarkers::LateUpdate() {
    SceneObject* plane = manager ? manager->gamePlay_active_plane.get() : nullptr;
    bool shown = mapCamera && mapCamera->object().activeInHierarchy() && plane && plane->activeInHierarchy();
    ShowAll(shown);
    if (!shown) return;
    if (cameraFollowsPanel_) {
        Rect at = UiLayout::Resolve(object()).screen;
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        if (w > 0 && h > 0) mapCamera->rect = {at.x / w, at.y / h, at.width / w, at.height / h};
    }
    // Nothing here moves the camera: its matrices hold for every marker.
    const Matrix4x4 toView = mapCamera->projectionMatrix() * mapCamera->worldToCameraMatrix();
    const Rect map = Deref(GetComponent<RectTransform>()).canvasRect();

    bool nextFound = false;
    for (Marker& m : rings_) {
        if (!m.marker) continue;
        bool live = m.target && m.target->activeInHierarchy();
        if (!live) {
            m.marker->SetActive(false);
            continue;
        }
        Vector2 view = ViewPoint(toView, m.target->transform().position());
        if (!nextFound && nextRing_) {
            // The ring to fly through now: its own marker, pinned to the edge when beyond it.
            nextFound = true;
            m.marker->SetActive(false);
            Place(*nextRing_, view, true, map);
            continue;
        }
        Place(*m.marker, view, false, map);
    }
    if (nextRing_ && !nextFound) nextRing_->SetActive(false);

    if (goal_) {
        if (goalTarget_ && goalTarget_->activeInHierarchy())
            Place(*goal_, ViewPoint(toView, goalTarget_->transform().position()), true, map);
        else
            goal_->SetActive(false);
    }

    if (plane_) {
        const Transform& body = plane->transform();
        Vector2 at = ViewPoint(toView, body.position());
        Place(*plane_, at, true, map);
        if (heading_) {
            // The nose's way on the map (canvas units, so the map's shape does not bend it).
            Vector2 ahead = ViewPoint(toView, body.position() + body.forward() * 100.0f);
            float dx = (ahead.x - at.x) * map.width, dy = (ahead.y - at.y) * map.height;
            if (dx * dx + dy * dy > 1e-6f)
                heading_->setLocalRotation(Quaternion::Euler(0, 0, std::atan2(-dx, dy) * Mathf::Rad2Deg));
        }
    }
}

}  // namespace tv
