#pragma once
// The mini-map's markers: the plane, the route's rings and the goal, drawn over the
// mini-map camera's view of the world from above. The panel this sits on and that camera's
// part of the screen are made one: the camera draws into a panel given a size, or a panel
// without one is laid over the camera's part. Each frame every marker goes to where its
// object shows in that view. Rings already flown are dropped; the next ring and the goal stay
// pinned to the map's edge when they lie beyond it, so the way on is always shown.
//
// Children of the panel, by name: "Ring" (the marker cloned once a ring), "NextRing",
// "Goal" and "Plane" (its child "Heading" is turned to the plane's heading on the map).

#include <vector>

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tv {

class Camera;
class Game_Manager;
class RectTransform;

class MiniMapMarkers : public Behaviour {
  public:
    Ref<Game_Manager> manager;
    Ref<Camera> mapCamera;
    float edgeMargin = 22.0f;  // canvas units kept between a pinned marker's middle and the map's edge

    void Describe(Describer& d) override;
    void Start() override;
    void LateUpdate() override;

    // Where a world point shows in the camera's view, as fractions of its rect (0..1 inside).
    static Vector2 ViewPoint(const Camera& camera, Vector3 world);
    // The same through the camera's projection times its world-to-camera matrix, worked out
    // once for every point of a frame.
    static Vector2 ViewPoint(const Matrix4x4& worldToView, Vector3 world);
    // A point of the map (fractions) brought inside it, `margin` fractions from each edge,
    // along the line from the middle, so a pinned marker still points the right way.
    static Vector2 PinInside(Vector2 view, Vector2 margin);

    // For tests and scripted runs: the markers made for the world's rings.
    int ringMarkers() const { return static_cast<int>(rings_.size()); }

  private:
    struct Marker {
        Ref<SceneObject> target;
        Ref<SceneObject> marker;
    };
    // `map` is the panel's own rectangle in canvas units (worked out once a frame).
    void Place(SceneObject& marker, Vector2 view, bool pin, const Rect& map);
    void ShowAll(bool shown);

    Ref<SceneObject> ringTemplate_, nextRing_, goal_, plane_;
    Ref<Transform> heading_;
    std::vector<Marker> rings_;
    Ref<SceneObject> goalTarget_;
    Ref<SceneObject> world_;
    bool cameraFollowsPanel_ = false;
};

}  // namespace tv
