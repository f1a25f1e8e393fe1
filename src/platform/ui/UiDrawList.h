#pragma once
// What the interface asks a renderer to draw this frame: a flat list of commands in
// drawing order (first drawn is at the back). `UiSystem::drawList()` holds the list of
// the last frame; it is rebuilt in the frame's drawing step, before any other system's.
//
// Coordinates are screen pixels with the origin at the bottom-left corner of the window
// and y growing upwards (the same space as the mouse and touch positions). A Rect is
// {x, y, width, height} with (x, y) its bottom-left corner.
//
// Colours are straight (not premultiplied) RGBA in 0..1, already multiplied by every
// fade (canvas-group alpha, tweens) and button state tint that applies.
//
// Kinds:
//   Rect      a filled rounded rectangle: `rect`, `color`, corner `radius` (pixels, already
//             limited to half the shorter side). With `strokeWidth` > 0 only an outline of
//             that width is drawn, inside the rect (the keyboard/gamepad focus ring).
//   Image     a textured rounded rectangle: `texture` (a texture name under
//             assets/textures; empty means plain white, so only `color` shows; an image
//             the renderer cannot find is drawn in plain colour too), `uv` (the part of
//             the texture to show, 0..1 with v = 0
//             at the bottom of the image), `color` (multiplies the texture), `radius`.
//             Horizontal and vertical fills arrive resolved: `rect` and `uv` are already
//             the visible part. A radial fill leaves `radialAmount` < 1: show only the
//             sector that starts at `radialOrigin` (0 bottom, 1 right, 2 top, 3 left of
//             the centre) and sweeps `radialAmount` × 360° clockwise, or counter-clockwise
//             when `radialClockwise` is false.
//             A Rect or Image with `rotation` ≠ 0 is turned by that many degrees,
//             counter-clockwise on screen, about `pivot` (a screen point, usually the
//             object's pivot inside `rect`): a speedometer needle.
//   Text      `text` (UTF-8, '\n' breaks lines) set in `font` ("DejaVuSans" or
//             "DejaVuSans-Bold") at `fontSize` pixels, placed in `rect` by `alignment`.
//             With `wrap` lines break at spaces to fit the rect's width; otherwise they
//             run past it. `lineSpacing` multiplies the font's line height. When
//             `shadowColor.a` > 0 a copy is drawn first offset by `shadowOffset`; when
//             `outlineColor.a` > 0 copies offset by ±`outlineOffset` in x and y are
//             drawn before the text itself (offsets in pixels, +y is up).
//   PushClip  from here until the matching PopClip nothing is drawn outside `rect`
//             (already intersected with any enclosing clip). Clips nest.
//   PopClip   ends the innermost clip.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Math.h"

namespace tv {

// Where a text block sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
TV_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

enum class UiDrawKind { Rect, Image, Text, PushClip, PopClip };

struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::Rect;
    Rect rect;
    Color color = Color::white();
    float radius = 0;       // Rect, Image
    float strokeWidth = 0;  // Rect: 0 fills
    float rotation = 0;     // Rect, Image: degrees counter-clockwise about `pivot`
    Vector2 pivot;

    // Image
    std::string texture;
    Rect uv{0, 0, 1, 1};
    float radialAmount = 1;
    int radialOrigin = 0;
    bool radialClockwise = true;

    // Text
    std::string text;
    std::string font;
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    Color outlineColor = Color::clear();
    Vector2 outlineOffset;
    Color shadowColor = Color::clear();
    Vector2 shadowOffset;
};

struct UiDrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiDrawCommand> commands;

    // The commands of the frame before go aside with their texts' room, and Add hands them out
    // again in the same order: a steady interface asks the heap for nothing.
    void Clear() {
        spare_.clear();
        std::swap(commands, spare_);
        next_ = 0;
    }
    // A new command at the end, as a default one (its texts empty).
    UiDrawCommand& Add() {
        if (next_ >= spare_.size()) return commands.emplace_back();
        UiDrawCommand& c = commands.emplace_back(std::move(spare_[next_++]));
        std::string text = std::move(c.text), font = std::move(c.font), texture = std::move(c.texture);
        c = UiDrawCommand{};
        c.text = std::move(text);
        c.font = std::move(font);
        c.texture = std::move(texture);
        c.text.clear();
        c.font.clear();
        c.texture.clear();
        return c;
    }
    bool empty() const { return commands.empty(); }
    size_t size() const { return commands.size(); }

  private:
    std::vector<UiDrawCommand> spare_;
    size_t next_ = 0;
};

}  // namespace tv
