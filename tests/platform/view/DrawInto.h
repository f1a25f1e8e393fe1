#pragma once
// Points an engine's drawing at an offscreen target of a fixed size, as the view tests draw a
// frame and read its pixels back; DrawIntoNothing() stops it again.

#include "platform/Engine.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/view/View.h"

namespace tv::test {

inline void DrawInto(Engine& engine, gfx::Renderer& renderer, gfx::RenderTarget& target, int width,
                     int height) {
    engine.System<RenderSystem>().SetRenderer(
        &renderer,
        [width, height](int& w, int& h) {
            w = width;
            h = height;
        },
        &target);
}

}  // namespace tv::test
