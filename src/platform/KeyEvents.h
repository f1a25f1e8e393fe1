#pragma once
// Key presses and releases sent as a keyboard sends them. In a window they go through the
// window's own event queue (Scripting's key hook), as events of the operating system's kind,
// and reach the game the way a player's keys do; with no window they are held for the start
// of the next frame, when the queue would have brought them. A scripted player (the automatic
// pilot's keyboard hands) presses keys only this way, never by writing the input state.

#include "platform/Input.h"

namespace tv {

class Engine;

namespace KeyEvents {
// Sends a press (`down`) or a release of `key` to `engine`'s input.
void Send(Engine& engine, KeyCode key, bool down);
}  // namespace KeyEvents

}  // namespace tv
