#pragma once
// The replay's own controls and camera, driven by the player's live input each real frame
// (the level being replayed runs on the recorded input meanwhile): pause, ¼× / 1× / 4×,
// a scrub bar, the chase camera or a free orbit round the plane (mouse drag, wheel, the
// pad's sticks, the tilt keys), and back. The bar is the template "replay/ReplayBar"; it
// catches no pointer, so nothing recorded can press it, and it fades while nobody touches
// anything. A ring shows where the recorded flight's pointer or finger was pressed. The
// level's own pause and camera buttons, pressed during the replay, act as the bar's; a tap on
// the picture is no drag and leaves the camera as it is.
//
// Keys: Space or Return pause and play (at the end: from the start again), Left / Right
// go 5 s back or on, Page Up / Page Down (the pad's triggers) zoom, C or B (the pad's Y)
// switches the camera, F (the right shoulder) steps the speed, 1 2 3 pick it, Home goes to
// the start, Escape (the pad's B or Start) leaves.

#include "platform/Input.h"
#include "platform/Ref.h"

namespace tv {

class Engine;
class FlightPose;
struct FlightRecording;
class ReplaySystem;
class SceneObject;
class Image;
class Text;
class CanvasGroup;

class ReplayControls {
  public:
    // Puts the bar into the scene just loaded.
    void Build(Engine& engine, const FlightRecording& flight);
    void Update(ReplaySystem& replays, Engine& engine, float realDt, const FlightPose& pose);
    void Clear();
    bool orbiting() const { return orbit_; }
    // The free camera round the plane: heading and height in degrees, distance in metres
    // (scripted runs place it; the player drags it).
    void SetOrbit(bool on) { orbit_ = on; }
    void PlaceOrbit(float yaw, float pitch, float distance);
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float distance() const { return distance_; }

  private:
    struct Button {
        Ref<SceneObject> object;
        Ref<Image> image;
        Ref<Text> label;
    };
    Button Take(SceneObject& bar, const char* name);
    bool Hit(const Button& b, Vector2 at, int w, int h) const;
    void Paint(Button& b, bool on, bool pressed, float alpha) const;
    void Pointer(ReplaySystem& replays, Engine& engine, InputState& in);
    void Keys(ReplaySystem& replays, InputState& in, float dt);
    void Sticks(const InputState& in, float dt);
    void Show(ReplaySystem& replays, Engine& engine, float dt);
    void Camera(Engine& engine, const FlightPose& pose);
    float TrackFraction(Vector2 at, int w, int h) const;

    Ref<SceneObject> root_, bar_, touch_, handle_;
    Ref<CanvasGroup> barGroup_;
    Ref<Text> info_, status_, time_;
    Ref<Image> fill_;
    Button play_, slow_, normal_, fast_, camera_, back_;
    Button levelPause_, levelCamera_;  // the level's own, which the player may press too
    Ref<SceneObject> track_;
    Button* pressed_ = nullptr;
    bool scrubbing_ = false, dragging_ = false, pointerDown_ = false;
    float scrubFraction_ = 0;
    Vector2 lastPointer_, dragFrom_;
    float idle_ = 0, barAlpha_ = 1;
    bool orbit_ = false, orbitPlaced_ = false;
    float yaw_ = 0, pitch_ = 18, distance_ = 28;
    Vector3 restTilt_;
    bool restKnown_ = false;
};

}  // namespace tv
