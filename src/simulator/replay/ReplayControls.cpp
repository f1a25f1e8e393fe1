/*
 * Turns the live input of each real frame into orders for the replay (pause, seek, speed, leave)
 * and into a free camera, then draws the bar that shows the outcome. Update does nothing until
 * Build has made the bar. It runs the pointer, key and stick steps first, so Show and Camera draw
 * the state those have just changed. The input steps share the orbit's angles and the idle clock
 * that fades the bar. Presses they have read are wiped from the engine's InputState, so each acts
 * once.
 */
#include "simulator/replay/ReplayControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/view/View.h"
#include "simulator/replay/FlightState.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {
// Stands in for a real frame of zero length in Keys, so a held zoom key still moves the camera.
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kSkipFrames = 5 * 60;  // Left / Right
constexpr float kIdleFade = 3.0f;              // seconds without a touch before the bar fades
// A drag of 360 pixels turns the orbit by 90 degrees.
constexpr float kDragDegreesPerPixel = 0.25f;
constexpr float kDragStart = 8.0f;  // pixels a press moves before it is a drag
constexpr float kStickDegreesPerSecond = 120.0f;
// The near limit must stay above 0: zooming multiplies the distance, and 0 could never grow again.
constexpr float kNearest = 6.0f, kFarthest = 400.0f;
const Color kButton{0.17f, 0.24f, 0.32f, 1.0f};
const Color kButtonOn{0.95f, 0.64f, 0.23f, 1.0f};

// Whole seconds at 60 frames a second, rounded down: 3690 frames are 61 s and read "1:01". Minutes
// run on past 59, with no hours.
std::string FramesText(std::uint32_t frames) {
    std::uint32_t s = frames / 60;
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// Takes a null text, so callers need not check what the template lacked, and writes only a changed
// string, as Show calls it every frame.
void SetText(Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

// The device's tilt as roll and forward degrees, read back from the reading.
Vector2 TiltAngles(Vector3 a) {
    // Gravity along -y gives a roll of 0, along +x a roll of 90.
    float roll = std::atan2(a.x, -a.y) * Mathf::Rad2Deg;
    // The clamp keeps a reading slightly over 1 g inside the range of acos, which would otherwise
    // return NaN. Gravity along -z gives 0, along -y 90, returned as -90.
    float pitch = std::acos(std::clamp(-a.z, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    return {roll, -pitch};
}
}  // namespace

// A child that is not there gives an empty Button, which Hit reports as missed and Paint skips.
ReplayControls::Button ReplayControls::Take(SceneObject& bar, const char* name) {
    Button b;
    Transform* t = bar.transform().Find(name);
    if (!t) return b;
    b.object = &t->object();
    b.image = t->object().GetComponent<Image>();
    if (Transform* l = t->Find("Label")) b.label = l->object().GetComponent<Text>();
    return b;
}

// If the template cannot be loaded, root_ stays as it was: null after Clear, which makes Update
// return at once. Parts missing from a loaded template leave their references empty, and the
// methods that use them test for that.
void ReplayControls::Build(Engine& engine, const FlightRecording& flight) {
    std::string error;
    SceneObject* bar = engine.LoadTemplate("replay/ReplayBar", error);
    if (!bar) {
        Log::Errorf("The replay's controls could not be made: {}", error);
        return;
    }
    root_ = engine.Instantiate(*bar);
    root_->name = "ReplayBar";
    root_->SetActive(true);
    Transform& r = root_->transform();
    auto find = [&](const char* path) -> SceneObject* {
        Transform* t = r.Find(path);
        return t ? &t->object() : nullptr;
    };
    bar_ = find("Bar");
    barGroup_ = bar_ ? bar_->GetComponent<CanvasGroup>() : nullptr;
    touch_ = find("Touch");
    handle_ = find("Bar/Track/Handle");
    track_ = find("Bar/Track");
    if (SceneObject* f = find("Bar/Track/Fill")) fill_ = f->GetComponent<Image>();
    if (SceneObject* o = find("Badge/Info")) info_ = o->GetComponent<Text>();
    if (SceneObject* o = find("Status")) status_ = o->GetComponent<Text>();
    if (SceneObject* o = find("Bar/Time")) time_ = o->GetComponent<Text>();
    if (bar_) {
        play_ = Take(*bar_, "Play");
        slow_ = Take(*bar_, "Slow");
        normal_ = Take(*bar_, "Normal");
        fast_ = Take(*bar_, "Fast");
        camera_ = Take(*bar_, "Camera");
        back_ = Take(*bar_, "Back");
    }
    // The level's own buttons, found where the level scene keeps them.
    auto levelButton = [&](const char* path) {
        // Only the object is filled in, as these two are hit-tested but not painted.
        Button b;
        if (SceneObject* o = engine.FindByPath(path)) b.object = o;
        return b;
    };
    levelPause_ = levelButton("Canvas/PlayPanel/PauseButton");
    levelCamera_ = levelButton("Canvas/PlayPanel/CameraButton");
    std::string outcome = flight.outcome == FlightOutcome::Completed ? fmt::format("{} COINS", flight.total)
                          : flight.outcome == FlightOutcome::Crashed ? "CRASHED"
                                                                     : "UNFINISHED";
    SetText(info_.get(), fmt::format("LEVEL {} · {}", flight.level, outcome));
    // Drops a press or drag left from an earlier replay. Pitch and distance are kept, while the
    // heading is taken afresh from the plane when the orbit is next drawn.
    pressed_ = nullptr;
    scrubbing_ = dragging_ = false;
    idle_ = 0;
    orbitPlaced_ = false;
}

// Switches the orbit on and holds it to the limits a drag has: a pitch of 100 becomes 85, a
// distance of 2 becomes 6. The heading is taken as it is.
void ReplayControls::PlaceOrbit(float yaw, float pitch, float distance) {
    orbit_ = true;
    orbitPlaced_ = true;  // kept, not turned behind the plane
    yaw_ = yaw;
    pitch_ = std::clamp(pitch, -15.0f, 85.0f);
    distance_ = std::clamp(distance, kNearest, kFarthest);
}

// An empty root_ is what stops Update, which tests it on entry and again after the input steps.
// Forgetting the rest tilt makes the next replay measure the sticks from however the device is
// held then.
void ReplayControls::Clear() {
    root_ = nullptr;
    levelPause_ = levelCamera_ = {};
    orbit_ = false;
    restKnown_ = false;
}

// The size must be that of the screen the pointer is measured on. Hidden buttons and those with no
// valid placement are not hit.
bool ReplayControls::Hit(const Button& b, Vector2 at, int w, int h) const {
    if (!b.object || !b.object->activeInHierarchy()) return false;
    UiPlacement p = UiLayout::Resolve(*b.object, w, h);
    return p.valid() && p.screen.Contains(at);
}

// How far along the track a point lies: with the track at x 200 and 800 wide, x 600 gives 0.5 and
// x 1200 is held to 1. A missing or zero-width track gives 0, which also avoids the division.
float ReplayControls::TrackFraction(Vector2 at, int w, int h) const {
    if (!track_) return 0;
    UiPlacement p = UiLayout::Resolve(*track_, w, h);
    if (!p.valid() || p.screen.width <= 0) return 0;
    return std::clamp((at.x - p.screen.x) / p.screen.width, 0.0f, 1.0f);
}

void ReplayControls::Paint(Button& b, bool on, bool pressed, float) const {
    if (!b.image) return;
    Color c = on ? kButtonOn : kButton;
    if (pressed)
        c = Color{std::min(1.0f, c.r + 0.25f), std::min(1.0f, c.g + 0.25f), std::min(1.0f, c.b + 0.25f), 1};
    // Show always passes the back button as not on, so it is lit here instead. While pressed it
    // keeps the lightened dark colour, which makes the press visible.
    if (b.object.get() == back_.object.get() && !pressed) c = kButtonOn;
    b.image->color = c;
    if (b.label) {
        // Dark letters on the lit buttons, with no outline (dark on dark smears them).
        const bool dark = on || b.object.get() == back_.object.get();
        b.label->color = dark ? Color{0.1f, 0.14f, 0.19f, 1} : Color::white();
        b.label->outlineColor = dark ? Color::clear() : Color{0, 0, 0, 0.69f};
    }
}

// A press is given one role, which it keeps until release: a button, the scrub bar, or a drag of
// the camera. They are tried in the order of the code, the replay's buttons before the track, the
// level's buttons after it, and the drag last.
void ReplayControls::Pointer(ReplaySystem& replays, Engine&, InputState& in) {
    const int w = in.screenWidth, h = in.screenHeight;
    bool down = in.mouseHeld[0] || in.mouseDown[0];
    Vector2 at = in.mousePosition;
    // The first finger takes the place of the mouse.
    if (!in.touches.empty()) {
        down = true;
        at = in.touches.front().position;
    }
    // Compares with the frame before, and also heeds the engine's own marks, so a click that
    // begins and ends between two calls is seen as both a press and a release.
    const bool pressedNow = (down && !pointerDown_) || in.mouseDown[0];
    const bool releasedNow = (!down && pointerDown_) || in.mouseUp[0];
    if (at != lastPointer_ || down) idle_ = 0;
    const FlightRecording* flight = replays.flight();
    const std::uint32_t frames = flight ? flight->frames : 0;

    if (pressedNow) {
        pressed_ = nullptr;
        scrubbing_ = dragging_ = false;
        for (Button* b : {&play_, &slow_, &normal_, &fast_, &camera_, &back_})
            if (Hit(*b, at, w, h)) pressed_ = b;
        bool onBar = false;
        // Outside its buttons, a bar faded to 0.2 or less no longer holds the press, which can
        // then start a drag.
        if (bar_ && barAlpha_ > 0.2f) {
            UiPlacement p = UiLayout::Resolve(*bar_, w, h);
            onBar = p.valid() && p.screen.Contains(at);
        }
        if (!pressed_ && onBar && track_) {
            UiPlacement p = UiLayout::Resolve(*track_, w, h);
            // The strip that can be grabbed is 30 pixels taller on both sides, so a track 10 high
            // answers over 70, as far as the bar itself reaches.
            Rect grab = p.screen;
            grab.y -= 30;
            grab.height += 60;
            if (grab.Contains(at)) {
                scrubbing_ = true;
                scrubFraction_ = TrackFraction(at, w, h);
            }
        }
        // The level's own pause and camera buttons, pressed during the replay, do what
        // the replay's do: the level only hears the recorded presses.
        if (!pressed_ && !scrubbing_ && !onBar)
            for (Button* b : {&levelPause_, &levelCamera_})
                if (Hit(*b, at, w, h)) pressed_ = b;
        // This only arms the drag; the orbit waits for kDragStart pixels of movement. A press on
        // an empty part of the bar does nothing.
        if (!pressed_ && !scrubbing_ && !onBar) {
            dragging_ = true;
            dragFrom_ = at;
        }
    }
    // Follows the pointer even off the track. The replay is not moved until release, so scrubbing
    // does not start a seek every frame.
    if (down && scrubbing_) scrubFraction_ = TrackFraction(at, w, h);
    // The frame of the press is left out because lastPointer_ still holds the place before it, and
    // that jump would swing the camera.
    if (down && dragging_ && !pressedNow) {
        // A drag over the picture takes the free camera once it moves (a tap does nothing).
        if (!orbit_ && (at - dragFrom_).magnitude() > kDragStart) orbit_ = true;
        if (orbit_) {
            // Uses only the movement since the last frame, so passing the threshold causes no
            // jump. 40 pixels to the right add 10 degrees of heading.
            Vector2 d = at - lastPointer_;
            yaw_ += d.x * kDragDegreesPerPixel;
            pitch_ = std::clamp(pitch_ - d.y * kDragDegreesPerPixel, -15.0f, 85.0f);
        }
    }
    if (releasedNow) {
        if (scrubbing_)
            replays.SeekTo(
                static_cast<std::uint32_t>(std::lround(scrubFraction_ * static_cast<float>(frames))));
        // The button acts only if the pointer is still over it, so sliding off before release
        // cancels the press.
        if (pressed_ && Hit(*pressed_, at, w, h)) {
            if (pressed_ == &levelPause_) {
                // At the end this button does nothing, unlike the bar's play button, which starts
                // again.
                if (replays.state() != ReplaySystem::State::Ended) replays.SetPaused(!replays.paused());
                idle_ = 0;
            } else if (pressed_ == &levelCamera_) {
                orbit_ = !orbit_;
                idle_ = 0;
            } else if (pressed_ == &play_) {
                if (replays.state() == ReplaySystem::State::Ended)
                    replays.SeekTo(0), replays.SetPaused(false);
                else
                    replays.SetPaused(!replays.paused());
            } else if (pressed_ == &slow_) {
                replays.SetSpeed(0.25);
            } else if (pressed_ == &normal_) {
                replays.SetSpeed(1.0);
            } else if (pressed_ == &fast_) {
                replays.SetSpeed(4.0);
            } else if (pressed_ == &camera_) {
                orbit_ = !orbit_;
            } else if (pressed_ == &back_) {
                replays.Leave();
            }
        }
        pressed_ = nullptr;
        scrubbing_ = dragging_ = false;
    }
    if (in.mouseScroll.y != 0) {
        orbit_ = true;
        // One notch takes 28 to 24.6. As a power, three notches in one frame zoom as far as three
        // frames of one.
        distance_ = std::clamp(distance_ * std::pow(0.88f, in.mouseScroll.y), kNearest, kFarthest);
        idle_ = 0;
    }
    // Kept for the next call, which finds new presses, releases and drag steps by comparing with
    // them.
    pointerDown_ = down;
    lastPointer_ = at;
    // Seen: a frame that runs no logical frame (paused) must not see them again.
    in.mouseDown.fill(false);
    in.mouseUp.fill(false);
    in.mouseScroll = {};
}

void ReplayControls::Keys(ReplaySystem& replays, InputState& in, float dt) {
    // Asking for a press also uses it up and wakes the bar, so a key must be asked for in one
    // place only.
    auto pressed = [&](KeyCode k) {
        auto i = static_cast<std::size_t>(k);
        bool p = in.down[i];
        in.down[i] = false;
        in.up[i] = false;
        if (p) idle_ = 0;
        return p;
    };
    auto held = [&](KeyCode k) { return in.held[static_cast<std::size_t>(k)]; };
    const FlightRecording* flight = replays.flight();
    // Read before any seek below, so the skips count from the frame shown when the key went down.
    const std::uint32_t frames = flight ? flight->frames : 0, at = replays.frame();
    if (pressed(KeyCode::Space) || pressed(KeyCode::Return)) {
        if (replays.state() == ReplaySystem::State::Ended) {
            replays.SeekTo(0);
            replays.SetPaused(false);
        } else {
            replays.SetPaused(!replays.paused());
        }
    }
    // The frame number is unsigned, so the test comes first: from frame 900 this goes to 600, from
    // 120 to 0 instead of wrapping round.
    if (pressed(KeyCode::LeftArrow)) replays.SeekTo(at > kSkipFrames ? at - kSkipFrames : 0);
    if (pressed(KeyCode::RightArrow)) replays.SeekTo(std::min(frames, at + kSkipFrames));
    if (pressed(KeyCode::Home)) replays.SeekTo(0);
    if (pressed(KeyCode::End)) replays.SeekTo(frames);
    if (pressed(KeyCode::C) || pressed(KeyCode::B)) orbit_ = !orbit_;
    // Steps ¼, 1, 4 and round again. The bands are those by which Show lights the speed buttons,
    // so a speed of 3 set by a script counts as fast and goes to ¼.
    if (pressed(KeyCode::F))
        replays.SetSpeed(replays.speed() < 0.5 ? 1.0 : replays.speed() < 2.0 ? 4.0 : 0.25);
    if (pressed(KeyCode::Alpha1)) replays.SetSpeed(0.25);
    if (pressed(KeyCode::Alpha2)) replays.SetSpeed(1.0);
    if (pressed(KeyCode::Alpha3)) replays.SetSpeed(4.0);
    if (held(KeyCode::PageUp) || held(KeyCode::PageDown) || held(KeyCode::UpArrow) ||
        held(KeyCode::DownArrow)) {
        // Opposite keys cancel to 0, which leaves both the distance and the choice of camera
        // alone.
        float zoom = (held(KeyCode::PageUp) || held(KeyCode::UpArrow) ? -1.0f : 0.0f) +
                     (held(KeyCode::PageDown) || held(KeyCode::DownArrow) ? 1.0f : 0.0f);
        // The exponential makes the zoom independent of the frame rate: a second held takes 28 to
        // about 76, or in to about 10.
        distance_ = std::clamp(distance_ * std::exp(zoom * dt), kNearest, kFarthest);
        if (zoom != 0) orbit_ = true, idle_ = 0;
    }
    if (pressed(KeyCode::Escape)) replays.Leave();
}

void ReplayControls::Sticks(const InputState& in, float dt) {
    // The pad's right stick and the tilt keys tilt the emulated device: its lean from where it
    // rested when the replay began turns the orbit.
    Vector2 now = TiltAngles(in.acceleration);
    // The first reading becomes the rest position, so a device held at a slant does not turn the
    // camera by itself.
    if (!restKnown_) {
        restTilt_ = {now.x, now.y, 0};
        restKnown_ = true;
    }
    Vector2 lean{now.x - restTilt_.x, now.y - restTilt_.y};
    constexpr float kDead = 3.0f, kFull = 30.0f;
    // Ignores leans under 3 degrees, then grows from 0 so there is no jump at the edge: 16.5
    // degrees give 0.5, and 30 or more give 1.
    auto axis = [&](float v) {
        if (std::fabs(v) < kDead) return 0.0f;
        return std::clamp((std::fabs(v) - kDead) / (kFull - kDead), 0.0f, 1.0f) * (v < 0 ? -1.0f : 1.0f);
    };
    float x = axis(lean.x), y = axis(lean.y);
    // A resting stick must neither take the orbit camera nor keep the bar awake.
    if (x == 0 && y == 0) return;
    orbit_ = true;
    idle_ = 0;
    yaw_ += x * kStickDegreesPerSecond * dt;
    pitch_ = std::clamp(pitch_ + y * kStickDegreesPerSecond * 0.5f * dt, -15.0f, 85.0f);
}

// Brings the bar in line with the replay, and runs after the input steps so that a press shows in
// the same frame.
void ReplayControls::Show(ReplaySystem& replays, Engine& engine, float dt) {
    const FlightRecording* flight = replays.flight();
    const std::uint32_t frames = flight ? flight->frames : 0;
    const bool ended = replays.state() == ReplaySystem::State::Ended;
    const bool seeking = replays.seeking();
    // During a seek the handle stands at the goal while the time text counts the frame reached: at
    // frame 600 with 1200 ahead, the handle is at 1800.
    const std::uint32_t at = seeking && engine.framesAhead() > 0
                                 ? replays.frame() + static_cast<std::uint32_t>(engine.framesAhead())
                                 : replays.frame();
    float fraction = frames ? static_cast<float>(scrubbing_ ? scrubFraction_ * frames : at) / frames : 0.0f;
    if (fill_) fill_->setFillAmount(std::clamp(fraction, 0.0f, 1.0f));
    if (handle_)
        if (auto* rt = handle_->GetComponent<RectTransform>()) {
            // The handle is placed in canvas units, so the pixels are divided by the scale: a
            // track of 1600 pixels at scale 2 is 800 units, and half way is 400.
            UiPlacement p = track_ ? UiLayout::Resolve(*track_) : UiPlacement{};
            float width = p.valid() && p.canvasScale > 0 ? p.screen.width / p.canvasScale : 0.0f;
            rt->anchoredPosition = {width * std::clamp(fraction, 0.0f, 1.0f), 0.0f};
        }
    SetText(time_.get(),
            FramesText(scrubbing_ ? static_cast<std::uint32_t>(scrubFraction_ * frames) : replays.frame()) +
                " / " + FramesText(frames));
    std::string status;
    if (seeking)
        status = "SEEKING…";
    else if (ended)
        status = "END OF THE FLIGHT";
    else if (replays.paused())
        status = "PAUSED";
    // Alone, the warning is a full sentence; behind another status it is shortened, as in "PAUSED
    // · DIFFERS".
    if (replays.mismatches() > 0)
        status += status.empty() ? "THIS REPLAY DIFFERS FROM THE FLIGHT" : " · DIFFERS";
    if (status_) {
        SetText(status_.get(), status);
        if (status_->object().activeSelf() != !status.empty()) status_->object().SetActive(!status.empty());
    }
    SetText(play_.label.get(), ended ? "AGAIN" : replays.paused() ? "PLAY" : "PAUSE");
    SetText(camera_.label.get(), orbit_ ? "ORBIT CAMERA" : "CHASE CAMERA");
    const double speed = replays.speed();
    Paint(play_, replays.paused() || ended, pressed_ == &play_, 1);
    Paint(slow_, speed < 0.5, pressed_ == &slow_, 1);
    Paint(normal_, speed >= 0.5 && speed < 2.0, pressed_ == &normal_, 1);
    Paint(fast_, speed >= 2.0, pressed_ == &fast_, 1);
    Paint(camera_, orbit_, pressed_ == &camera_, 1);
    Paint(back_, false, pressed_ == &back_, 1);

    idle_ += dt;
    // The bar stays up while the replay stands still, seeks or is being pressed, however long
    // nothing is touched. The full fade takes a third of a second.
    const bool wanted = idle_ < kIdleFade || replays.paused() || ended || seeking || scrubbing_ || pressed_;
    barAlpha_ = Mathf::MoveTowards(barAlpha_, wanted ? 1.0f : 0.0f, dt * 3.0f);
    if (barGroup_) barGroup_->alpha = barAlpha_;

    Vector2 press, screen;
    // The recorded screen size is divided by below, so a press without one is not shown.
    const bool show = replays.recordedPress(press, screen) && screen.x > 0 && screen.y > 0;
    if (touch_) {
        if (touch_->activeSelf() != show) touch_->SetActive(show);
        if (show)
            if (auto* rt = touch_->GetComponent<RectTransform>()) {
                const InputState& in = engine.input();
                float scale = UiLayout::ReferenceScale(in.screenWidth, in.screenHeight);
                // Scales from the recorded screen to the live one: x 400 of 800 lands on 960 of
                // 1920.
                Vector2 live{press.x / screen.x * static_cast<float>(in.screenWidth),
                             press.y / screen.y * static_cast<float>(in.screenHeight)};
                rt->anchoredPosition = live / scale;
            }
    }
}

void ReplayControls::Camera(Engine& engine, const FlightPose& pose) {
    auto* rs = engine.FindSystem<RenderSystem>();
    if (!rs) return;
    SceneObject* focus = pose.focus();
    if (!orbit_ || !focus) {
        // Emptying the override ends the free view. The next orbit then starts behind the plane
        // again, even after PlaceOrbit.
        rs->viewFrom.reset();
        orbitPlaced_ = false;
        return;
    }
    const Transform& t = focus->transform();
    if (!orbitPlaced_) {
        // The orbit starts behind what it circles, as the chase camera looks.
        yaw_ = t.eulerAngles().y;
        orbitPlaced_ = true;
    }
    // Circles a point 1.5 above the drawn position. The heading is not updated as the plane turns,
    // so the orbit follows its place but not its direction.
    Vector3 target = t.drawnPosition() + Vector3{0, 1.5f, 0};
    Quaternion turn = Quaternion::Euler(pitch_, yaw_, 0);
    Vector3 eye = target - turn * Vector3{0, 0, distance_};
    rs->viewFrom = RenderSystem::ViewPose{eye, Quaternion::LookRotation(target - eye)};
}

void ReplayControls::Update(ReplaySystem& replays, Engine& engine, float realDt, const FlightPose& pose) {
    if (!root_) return;
    InputState& in = engine.input();
    // A long hitch counts as a quarter of a second, so a stick held over turns the camera by 30
    // degrees at most.
    const float dt = std::clamp(realDt, 0.0f, 0.25f);
    Pointer(replays, engine, in);
    Keys(replays, in, dt > 0 ? dt : kFrame);
    Sticks(in, dt);
    if (!root_) return;  // left
    Show(replays, engine, dt);
    Camera(engine, pose);
}

}  // namespace tv
