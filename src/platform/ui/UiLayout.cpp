/*
 * Turns the chain of parents above an interface object into a rectangle in screen pixels. Root
 * maps a canvas onto the whole window, Child derives one placement from its parent's, and Resolve
 * finds the root canvas and applies Child from there down, so a query for one object agrees with a
 * top-down walk. An object that is inactive or under no enabled canvas gets a default UiPlacement,
 * whose canvas is null.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tv {

namespace {
// A negative scale swaps the corners; taking the minimum and maximum keeps width and height from
// going negative.
Rect Normalized(Vector2 a, Vector2 b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}
bool Usable(const Canvas* c) {
    return c && c->enabled();
}
}  // namespace

// An axis scaled to 0 has no inverse, so it gives 0 instead of dividing by zero.
Vector2 UiPlacement::FromScreen(Vector2 s) const {
    return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0.0f,
            scale.y != 0 ? (s.y - offset.y) / scale.y : 0.0f};
}

Rect UiPlacement::canvasRect() const {
    if (canvasScale <= 0) return screen;
    return {screen.x / canvasScale, screen.y / canvasScale, screen.width / canvasScale,
            screen.height / canvasScale};
}

namespace UiLayout {

UiPlacement Root(const Canvas& canvas, int w, int h) {
    UiPlacement p;
    p.canvas = &canvas;
    float f = canvas.ScaleFor(w, h);
    p.canvasScale = f;
    p.scale = {f, f};
    p.local = {0, 0, static_cast<float>(w) / f, static_cast<float>(h) / f};
    p.screen = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    return p;
}

UiPlacement Child(const UiPlacement& parent, const SceneObject& child) {
    UiPlacement p;
    p.canvas = parent.canvas;
    p.canvasScale = parent.canvasScale;
    const auto* rt = child.GetComponent<RectTransform>();
    p.local = rt ? rt->LocalRect(parent.local) : parent.local;
    Vector2 pivotNorm = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    Vector2 pivot{p.local.x + p.local.width * pivotNorm.x, p.local.y + p.local.height * pivotNorm.y};
    Vector3 s3 = child.transform().localScale();
    Vector2 s{s3.x, s3.y};
    // Own frame -> parent frame: pivot + (q - pivot) * s; then the parent's map.
    p.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Keeps the pivot fixed while the child scales about it. With pivot.x 100, s.x 0.5, a parent
    // scale of 2 and parent offset 0, the offset is 100 × 0.5 × 2 = 100 and the scale 1, so 100
    // maps to 200, just as in the parent.
    p.offset = {parent.offset.x + pivot.x * (1.0f - s.x) * parent.scale.x,
                parent.offset.y + pivot.y * (1.0f - s.y) * parent.scale.y};
    p.screen = Normalized(p.ToScreen({p.local.x, p.local.y}),
                          p.ToScreen({p.local.x + p.local.width, p.local.y + p.local.height}));
    return p;
}

const Canvas* RootCanvas(const SceneObject& object) {
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const auto* c = t->object().GetComponent<Canvas>();
        // The climb goes on after a match, so a nested canvas gives way to the outer one.
        if (Usable(c)) root = c;
    }
    return root;
}

namespace {
// The placement of `object` below the root canvas, parents first (asked for every frame, so
// the chain is walked on the stack rather than gathered in a list).
UiPlacement Below(const Canvas& root, const SceneObject& object, int w, int h) {
    if (&object == &root.object()) return Root(root, w, h);
    const Transform* parent = object.transform().parent();
    if (!parent) return Root(root, w, h);
    return Child(Below(root, parent->object(), w, h), object);
}
}  // namespace

UiPlacement Resolve(const SceneObject& object, int w, int h) {
    if (!object.activeInHierarchy()) return {};
    const Canvas* root = RootCanvas(object);
    if (!root) return {};
    return Below(*root, object, w, h);
}

UiPlacement Resolve(const SceneObject& object) {
    const InputState& in = object.engine().input();
    return Resolve(object, in.screenWidth, in.screenHeight);
}

float ScaleWithScreen(Vector2 reference, float match, int w, int h) {
    if (reference.x <= 0 || reference.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float logW = std::log2(static_cast<float>(w) / reference.x);
    float logH = std::log2(static_cast<float>(h) / reference.y);
    // Blending logarithms lets doubling and halving cancel out: with match 0.5, twice the
    // reference width and half its height give 1 and -1, hence a scale of 1.
    return std::exp2(Mathf::Lerp(logW, logH, match));
}

float ReferenceScale(int w, int h) {
    return ScaleWithScreen({1920, 1080}, 0.5f, w, h);
}

}  // namespace UiLayout

}  // namespace tv
