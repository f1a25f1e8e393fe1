#pragma once
// Draws the interface's draw list with the renderer, and lets scripted runs press widgets.

namespace tv {

struct UiDrawList;
struct UiDrawCommand;
class Engine;
namespace gfx {
class Renderer;
struct Quad;
}  // namespace gfx

// The renderer's quad for a Rect or Image command (its texture left for the renderer to
// name): flipped to the overlay's top-left origin, a turn about the pivot given as the
// renderer's turn about the centre.
gfx::Quad OverlayQuad(const UiDrawCommand& command, int screenHeight);
void DrawUi(const UiDrawList& list, gfx::Renderer& renderer);
// Hooks the interface into the drawing of a window and into scripted runs' clicks.
void ConnectInterface(Engine& engine);

}  // namespace tv
