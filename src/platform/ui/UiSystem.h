#pragma once
// The interface's frame work, for every canvas:
//   - before the behaviours' Update: routes the mouse, each touch and the keyboard or
//     gamepad focus to the widgets, and sets InputState::pointerOverInterface;
//   - in the drawing step: applies the widgets' state tints and builds the draw list.
//
// Routing. The pointer hits the top-most graphic with raycastTarget on under it:
// canvases by sort order, then hierarchy order (later siblings on top), clipped by
// scroll viewports. The press goes to the nearest object from the hit upwards that has
// a press widget (Button, Toggle, Slider, PointerBinding); a drag to the nearest with a
// drag widget (ScrollRect, Slider). Down and up go to the pressed object (up always, even
// when released elsewhere); a click only when released over it, and not when a scroll
// area took the press over by being dragged further than `dragThreshold` pixels. Only
// active, enabled, interactable widgets get events. Each touch is its own pointer, so one
// finger can hold a button while another presses a second one.
//
// Focus. The direction keys (and a gamepad's d-pad or left stick, which the desktop input
// turns into direction keys) move the focus to the nearest reachable widget that way;
// Return (gamepad A) presses the focused widget (down on key down, click on key up). A
// focused slider takes the keys along its own axis to step its value. The focus is drawn
// as a ring once a key has been used, and hidden again by the pointer. A key named by an
// active PointerBinding's holdKey holds that binding and does not move the focus; nor does
// a key taken by an active ReservedKeys.

#include <list>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiEvents.h"

namespace tv {

class Canvas;
class Selectable;
class PointerBinding;
class ScrollRect;
class ReservedKeys;
struct UiPlacement;

class UiSystem final : public EngineSystem {
  public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Before every other system, so the draw list is ready when the renderer presents.
    int Order() const override { return -100; }
    void BeforeUpdate() override;
    void Present(float realDt) override;

    // ---- the draw list of the last frame (see UiDrawList.h) ----
    // Made the first time it is asked for after the frame (a run with no window never asks,
    // so it never pays for the walk).
    const UiDrawList& drawList();
    // Applies the widgets' states and rebuilds it now (tests, screenshots between frames).
    void BuildDrawList();

    // ---- queries ----
    // Any pointer (mouse, a touch, a scripted pointer) over a widget that catches it.
    bool IsPointerOverInterface() const;
    bool IsPointerOverInterface(int pointerId) const;
    // The object whose graphic the pointer would hit at this screen position, or null.
    SceneObject* Raycast(Vector2 screenPosition);

    // ---- scripted runs ----
    // Presses and releases at the middle of the widget through the same path a player's
    // tap takes: something covering it gets the tap instead. True when the widget took the
    // click; otherwise a warning says what happened.
    bool Click(Selectable& widget);
    // A pointer at reference-canvas coordinates (1920×1080 scaled like a default canvas).
    void PointerDown(Vector2 canvasPosition, int pointerId = kScriptPointer);
    void PointerMove(Vector2 canvasPosition, int pointerId = kScriptPointer);
    void PointerUp(Vector2 canvasPosition, int pointerId = kScriptPointer);
    Vector2 CanvasToScreen(Vector2 canvasPosition) const;
    Vector2 ScreenToCanvas(Vector2 screenPosition) const;

    // ---- focus ----
    Selectable* focused() const;
    void SetFocus(Selectable* widget);
    bool focusVisible() const { return focusVisible_; }
    // Moves the focus (or steps a focused slider); false when nothing was there to take it.
    bool Navigate(MoveDirection direction);
    // Forgets every pointer, the focus, held keys and key repeats, as a new run's interface
    // starts (a recorded flight and its replay begin from the same interface this way). Call
    // it between scenes: nothing is told.
    void ForgetInteraction();

    Color focusColor{1.0f, 0.8f, 0.2f, 1.0f};
    float focusWidth = 6.0f;       // canvas units
    float dragThreshold = 10.0f;   // screen pixels
    float repeatDelay = 0.45f;     // a held direction key repeats after this...
    float repeatInterval = 0.12f;  // ...every this many seconds

    // ---- widgets register while enabled ----
    void Register(Canvas& c);
    void Unregister(Canvas& c);
    void Register(Selectable& s);
    void Unregister(Selectable& s);
    void Register(PointerBinding& b);
    void Unregister(PointerBinding& b);
    void Register(ScrollRect& s);
    void Unregister(ScrollRect& s);
    void Register(ReservedKeys& r);
    void Unregister(ReservedKeys& r);

  private:
    struct Hit {
        Ref<SceneObject> object;
        Rect rect;
        Rect clip;
    };
    struct Pointer {
        int id = 0;
        bool down = false;
        bool over = false;
        bool placed = false;
        Vector2 position;
        std::vector<Ref<SceneObject>> hovered;  // the hit object and its parents
        Ref<SceneObject> press, drag;
        bool dragging = false, eligibleForClick = false;
        Vector2 pressPosition;
    };
    enum class Wants { Press, Drag, Scroll };

    // Layout of every canvas; with `out`, the draw commands as well.
    void Traverse(UiDrawList* out);
    void Visit(SceneObject& o, const UiPlacement& at, float alpha, bool blocks, const Rect& clip,
               bool clipped, UiDrawList* out);
    void EnsureHits();
    const std::vector<Canvas*>& RootCanvases();

    Pointer& PointerFor(int id);
    Pointer* FindPointer(int id);
    const Pointer* FindPointer(int id) const;
    void RemovePointer(int id);
    void MovePointer(Pointer& p, Vector2 screen, bool present);
    void Press(Pointer& p);
    void Release(Pointer& p, bool cancelled);
    void RoutePointers();
    PointerEvent EventFor(const Pointer& p, Vector2 delta = {}) const;
    std::vector<Ref<SceneObject>> ChainFrom(SceneObject* hit) const;
    SceneObject* FirstWith(const std::vector<Ref<SceneObject>>& chain, Wants wants) const;
    template <class F>
    void Deliver(SceneObject* o, bool requireInteractable, const char* what, F&& f);

    void RouteKeys();
    std::vector<Selectable*> Reachable();
    // Focuses the reachable widget nearest the middle of the screen.
    bool FocusStart();
    bool IsReachable(Selectable& s);
    void ApplyStates();
    void FillDrawList();

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Ref<PointerBinding>> bindings_;
    std::vector<Ref<ReservedKeys>> reserved_;
    std::vector<Ref<ScrollRect>> scrollRects_;
    std::vector<const SceneObject*> clippers_;
    std::vector<Hit> hits_;
    bool hitsDirty_ = true;
    long long hitsFrame_ = -1;
    std::list<Pointer> pointers_;  // a handler may start another pointer: references must stay valid
    bool mouseSeen_ = false;
    // Touches ended last frame: if the input was not rolled over, they are not ended twice.
    std::vector<int> endedTouches_;
    UiDrawList drawList_;
    bool drawListStale_ = true;
    // Kept from frame to frame for their room: the root canvases, the children the walk is
    // going through, the widgets whose states are being applied.
    std::vector<Canvas*> rootCanvases_;
    std::vector<Transform*> walk_;
    std::vector<Ref<Selectable>> applying_;

    Ref<Selectable> focused_;
    bool focusVisible_ = false;
    Ref<SceneObject> submitting_;
    std::vector<Ref<PointerBinding>> keyHolding_;
    int repeatKey_ = -1;
    float repeatTimer_ = 0.0f;
};

}  // namespace tv
