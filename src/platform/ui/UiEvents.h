#pragma once
// Pointer events as widgets receive them. A widget behaviour that takes part derives
// from PointerHandler as well as from Behaviour; the interface system finds it on the
// object under the pointer (or the nearest parent that has one) and calls it only while
// the behaviour is enabled, its object active and, for selectables, interactable.

#include "platform/Math.h"

namespace tv {

// Pointer ids: touches use their finger id (0, 1, ...); these are the others.
inline constexpr int kMousePointer = -1;
inline constexpr int kScriptPointer = -2;  // scripted runs
inline constexpr int kKeyPointer = -3;     // a hold key of a PointerBinding
inline constexpr int kClickPointer = -4;   // UiSystem::Click

struct PointerEvent {
    int pointerId = kMousePointer;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where it went down
};

enum class MoveDirection { Left, Right, Up, Down };

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    // Which kinds of event the widget takes: presses (down, up, click) and drags.
    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual bool WantsScroll() const { return false; }

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(Vector2 /*wheel*/) {}
    // The focused widget's submit key (Return, gamepad A) went down or up.
    virtual void OnSubmitDown() {}
    virtual void OnSubmitUp() {}
};

}  // namespace tv
