#pragma once
// Draws the interface's draw list with the renderer, and lets scripted runs press widgets.

namespace tv {

struct UiDrawList;
class Engine;
namespace gfx {
class Renderer;
}

void DrawUi(const UiDrawList& list, gfx::Renderer& renderer);
// Hooks the interface into the drawing of a window and into scripted runs' clicks.
void ConnectInterface(Engine& engine);

}  // namespace tv
