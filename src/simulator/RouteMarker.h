#pragma once
// The marker on the flight display that points the way when what comes next is off screen:
// the next ring of the route, else the level's goal (a hoop, the landing stretch, the drop
// zone over the fire, the parking touch-down), and in the parking drive the bay. It sits
// inside the display's edge on the line from the middle towards the target, its tip turned
// towards it, with the distance written in it; it goes while the target is in view.
//
// Children by name: "Face" (the disc, coloured for a ring or for a goal), "Tip" (placed on
// the disc's rim towards the target) and "Distance" (a label).

#include <string>

#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tv {

class Camera;
class Game_Manager;
class Image;
class Text;

class RouteMarker : public Behaviour {
  public:
    Ref<Game_Manager> manager;
    Ref<Camera> camera;
    // Canvas units kept between the marker's middle and the display's left, bottom, right
    // and top edges: it keeps to the box they leave in the middle, clear of the controls
    // along the edges (the arrow pad, the slider and its hints, the speed read-out).
    Vector2 marginLeftBottom{640, 660};
    Vector2 marginRightTop{640, 260};
    float tipRadius = 58.0f;
    Color ringColor{1.0f, 0.82f, 0.23f, 1};
    Color goalColor{0.18f, 0.71f, 0.32f, 1};

    void Describe(Describer& d) override;
    void Start() override;
    void LateUpdate() override;

    // What comes next in `world`: the parking bay (tag "win") during the parking drive, else
    // the first ring of the route not yet flown, else the goal; null when there is none.
    static SceneObject* NextTarget(const Transform& world, bool parkingDrive);
    // Where `world` shows in the camera's view as fractions of the screen (0..1 inside). A
    // point behind the camera is mirrored to the side it lies on and put beyond the edge, so
    // that pinned to the edge it still points the way to turn.
    static Vector2 ViewPoint(const Camera& camera, Vector3 world);
    // A point (canvas units) brought inside `box` along the line from the box's middle, so a
    // marker pinned there still points the right way.
    static Vector2 PinInside(Vector2 point, const Rect& box);
    // The box the marker keeps to on a display of `display` (canvas units).
    Rect Box(const Rect& display) const;
    // The distance as a player reads it: "850 m", "1.2 km".
    static std::string DistanceText(float metres);

    // For tests and scripted runs: what the marker points to now (null while it is hidden),
    // and its name (empty while hidden).
    SceneObject* target() const { return shown_ && object().activeInHierarchy() ? target_.get() : nullptr; }
    std::string targetName() const { return target() ? target()->name : std::string(); }

  private:
    void Show(bool shown);

    Ref<SceneObject> face_, tip_;
    Ref<Image> faceImage_, tipImage_;
    Ref<Text> distance_;
    Ref<SceneObject> target_;
    bool shown_ = true;
};

}  // namespace tv
