/*
 * Records presses and releases with the frame they happened in.
 */
#include "simulator/flight/VirtualButton.h"

#include "platform/Engine.h"

namespace tv {

namespace {
// Falls back to frame 0 so that buttons also work with no engine running.
int CurrentFrame() {
    return Engine::HasCurrent() ? static_cast<int>(Time::frameCount()) : 0;
}
}  // namespace

void VirtualButton::Pressed() {
    // A repeated press while held keeps the frame of the first one.
    if (m_Pressed) return;
    m_Pressed = true;
    m_LastPressedFrame = CurrentFrame();
}

// Records the frame even if the button was not held.
void VirtualButton::Released() {
    m_Pressed = false;
    m_ReleasedFrame = CurrentFrame();
}

}  // namespace tv
