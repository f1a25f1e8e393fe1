#pragma once
// Where interface objects are on the screen. The layout is a pure function of the
// parent chain (anchors, pivots, sizes, scales) and the window size, so it is always
// current: the interface system walks each canvas top-down once per frame, and a
// query for one object walks up from it.

#include "platform/Math.h"
#include "platform/Object.h"

namespace tv {

class Canvas;

struct UiPlacement {
    const Canvas* canvas = nullptr;  // null: the object is under no active canvas
    Rect local;                      // its rect in its parent's frame (canvas units)
    // Its own frame to screen pixels: screen = offset + p × scale (per axis). Includes the
    // canvas scale and every Transform scale from the canvas down to this object.
    Vector2 scale{1, 1};
    Vector2 offset;
    Rect screen;            // its rect in screen pixels
    float canvasScale = 1;  // screen pixels per canvas unit

    bool valid() const { return canvas != nullptr; }
    Vector2 ToScreen(Vector2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    Vector2 FromScreen(Vector2 s) const;
    // Its rect in canvas units (origin at the canvas's bottom-left corner).
    Rect canvasRect() const;
};

namespace UiLayout {
// The canvas itself: the whole window.
UiPlacement Root(const Canvas& canvas, int screenWidth, int screenHeight);
// A child of an already placed object.
UiPlacement Child(const UiPlacement& parent, const SceneObject& child);
// Any object, from its parent chain, for the current window size (invalid when no
// active canvas is above it or the object is inactive in the hierarchy).
UiPlacement Resolve(const SceneObject& object);
UiPlacement Resolve(const SceneObject& object, int screenWidth, int screenHeight);
// The canvas that lays the object out: the outermost enabled Canvas above it (or on it).
const Canvas* RootCanvas(const SceneObject& object);
// Screen pixels per canvas unit when a canvas of `reference` size follows a w×h window,
// matching width (0) or height (1) or a blend in log space.
float ScaleWithScreen(Vector2 reference, float matchWidthOrHeight, int screenWidth, int screenHeight);
// The same for the game's reference canvas (1920×1080, matching 0.5).
float ReferenceScale(int screenWidth, int screenHeight);
}  // namespace UiLayout

}  // namespace tv
