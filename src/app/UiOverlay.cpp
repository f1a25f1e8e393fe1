/*
 * Turns the interface's draw commands into calls on the renderer and installs the two hooks that
 * join them to the engine. Once ConnectInterface has run, the render system's overlay callback
 * passes the UI system's draw list to DrawUi, which walks the commands in order, so later ones
 * cover earlier ones and clips nest as pushed. Rect and Image commands go through OverlayQuad,
 * text becomes a TextStyle, and rectangles change from a bottom-left to a top-left origin on the
 * way. The click hook takes the other direction, from a scripted run to a widget.
 */
#include "app/UiOverlay.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Scripting.h"
#include "platform/device/Notice.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"

namespace tv {

namespace {
gfx::Rgba G(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Interface rectangles have their origin at the bottom-left; the renderer's overlay at the top-left.
gfx::Rect Flip(const Rect& r, int screenHeight) {
    // The top edge becomes the new y: on a screen 1080 high, y 100 with height 50 gives 1080 - 150
    // = 930.
    return {r.x, static_cast<float>(screenHeight) - (r.y + r.height), r.width, r.height};
}

// Relies on the anchors being numbered row by row from the top left: value 5 is below 6, so
// Middle, and 5 % 3 = 2, so Right.
void Align(TextAnchor a, gfx::TextStyle& s) {
    int i = static_cast<int>(a);
    s.alignV = i < 3 ? gfx::AlignV::Top : (i < 6 ? gfx::AlignV::Middle : gfx::AlignV::Bottom);
    int h = i % 3;
    s.alignH = h == 0 ? gfx::AlignH::Left : (h == 1 ? gfx::AlignH::Center : gfx::AlignH::Right);
}
}  // namespace

gfx::Quad OverlayQuad(const UiDrawCommand& c, int h) {
    gfx::Quad q;
    Rect rect = c.rect;
    if (c.rotation != 0) {
        // Turning about the pivot is turning about the centre after moving the centre by the
        // same turn about the pivot (both counter-clockwise, y up here).
        float a = c.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        Vector2 d = rect.center() - c.pivot;
        // A quarter turn about (100, 100) moves a centre at (110, 100) to (100, 110); the
        // rectangle keeps its size and is set round that new centre.
        Vector2 centre{c.pivot.x + d.x * ca - d.y * sa, c.pivot.y + d.x * sa + d.y * ca};
        rect.x = centre.x - rect.width * 0.5f;
        rect.y = centre.y - rect.height * 0.5f;
        q.rotation = c.rotation;
    }
    q.rect = Flip(rect, h);
    q.color = G(c.color);
    q.cornerRadius = c.radius;
    q.outlineWidth = c.kind == UiDrawKind::Rect ? c.strokeWidth : 0.0f;
    if (c.kind == UiDrawKind::Image) {
        // The renderer's v runs from the top of the image.
        q.uv = {c.uv.x, 1.0f - (c.uv.y + c.uv.height), c.uv.width, c.uv.height};
        if (c.radialAmount < 1.0f) {
            q.fill = gfx::FillMethod::Radial360;
            q.fillAmount = c.radialAmount;
            static const gfx::FillOrigin origins[] = {gfx::FillOrigin::Bottom, gfx::FillOrigin::Right,
                                                      gfx::FillOrigin::Top, gfx::FillOrigin::Left};
            // Origins count Bottom, Right, Top, Left from 0; the clamp keeps an index outside the
            // table from reading past it, so 7 gives Left.
            q.fillOrigin = origins[std::clamp(c.radialOrigin, 0, 3)];
            q.fillClockwise = c.radialClockwise;
        }
    }
    return q;
}

void DrawUi(const UiDrawList& list, gfx::Renderer& r) {
    int h = list.screenHeight > 0 ? list.screenHeight : r.FrameHeight();
    for (const UiDrawCommand& c : list.commands) {
        switch (c.kind) {
            case UiDrawKind::Rect:
            case UiDrawKind::Image: {
                gfx::Quad q = OverlayQuad(c, h);
                if (c.kind == UiDrawKind::Image && !c.texture.empty()) q.texture = r.NamedTexture(c.texture);
                r.DrawQuad(q);
                break;
            }
            case UiDrawKind::Text: {
                gfx::TextStyle s;
                s.face =
                    c.font.find("Bold") != std::string::npos ? gfx::FontFace::Bold : gfx::FontFace::Regular;
                s.size = c.fontSize;
                s.color = G(c.color);
                Align(c.alignment, s);
                s.wrap = c.wrap;
                s.lineSpacing = c.lineSpacing;
                // A style holds one effect, so a visible outline wins over a shadow. The width is
                // the larger offset but at least 1: (0.5, -2) gives 2.
                if (c.outlineColor.a > 0) {
                    s.effect = gfx::TextEffect::Outline;
                    s.effectColor = G(c.outlineColor);
                    s.outlineWidth =
                        std::max(1.0f, std::max(std::fabs(c.outlineOffset.x), std::fabs(c.outlineOffset.y)));
                } else if (c.shadowColor.a > 0) {
                    s.effect = gfx::TextEffect::Shadow;
                    s.effectColor = G(c.shadowColor);
                    // The offset has y up and the overlay y down, so (2, -3) becomes (2, 3), still
                    // below the text.
                    s.shadowOffset = {c.shadowOffset.x, -c.shadowOffset.y};
                }
                r.DrawText(c.text, Flip(c.rect, h), s);
                break;
            }
            case UiDrawKind::PushClip:
                r.PushClip(Flip(c.rect, h));
                break;
            case UiDrawKind::PopClip:
                r.PopClip();
                break;
        }
    }
}

// A short notice ("Copied to the clipboard") at the bottom of the screen, over everything.
static void DrawNotice(gfx::Renderer& r) {
    std::string text = Notice::Current();
    if (text.empty()) return;
    gfx::TextStyle s;
    s.face = gfx::FontFace::Bold;
    s.size = std::max(18.0f, static_cast<float>(r.FrameHeight()) * 0.032f);
    s.alignH = gfx::AlignH::Center;
    s.alignV = gfx::AlignV::Middle;
    float w = static_cast<float>(r.FrameWidth()), h = static_cast<float>(r.FrameHeight());
    glm::vec2 size = r.MeasureText(text, s, w * 0.8f);
    gfx::Quad q;
    // Pads the text by one font size at each side and half of one above and below, centred at 86%
    // of the height.
    q.rect = {(w - size.x) * 0.5f - s.size, h * 0.86f - size.y * 0.5f - s.size * 0.5f, size.x + 2 * s.size,
              size.y + s.size};
    q.color = {0.05f, 0.07f, 0.12f, 0.85f};
    q.cornerRadius = q.rect.height * 0.5f;
    r.DrawQuad(q);
    r.DrawText(text, q.rect, s);
}

// Both hooks hold the engine by reference, so it must outlive them. Without a render system at
// this moment no overlay is installed, but the click hook is still set.
void ConnectInterface(Engine& engine) {
    engine.System<UiSystem>();
    if (auto* rs = engine.FindSystem<RenderSystem>()) {
        rs->SetOverlay([&engine](gfx::Renderer& r) {
            if (auto* ui = engine.FindSystem<UiSystem>()) DrawUi(ui->drawList(), r);
            DrawNotice(r);
        });
    }
    Scripting::SetClickHook([&engine](SceneObject& o, std::string& error) {
        auto* s = o.GetComponent<Selectable>();
        if (!s) {
            error = "\"" + o.name + "\" has no button or toggle to press";
            return false;
        }
        if (!o.activeInHierarchy()) {
            error = "\"" + o.name + "\" is not shown, so it cannot be pressed";
            return false;
        }
        if (!engine.System<UiSystem>().Click(*s)) {
            error = "\"" + o.name + "\" did not take the press (not interactable, or covered)";
            return false;
        }
        return true;
    });
}

}  // namespace tv
