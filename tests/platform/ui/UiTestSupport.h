/*
 * Base fixture that owns an engine, builds widgets directly on its scene objects and turns
 * gestures into whole frames. The builders stack: a button is made on an image, which is made on a
 * rectangle. The mouse and key helpers all go through Frame, so calling one also advances the
 * engine, by two frames for a click or a tap and by one for the others. Gesture positions are
 * canvas units from the canvas centre, which Screen converts using the current screen size.
 */
#pragma once
// A small interface built in code, and a frame loop that feeds it mouse and touches.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tv::test {

class UiTest : public ::testing::Test {
  protected:
    // The engine member is constructed before this body runs, so messages from its construction
    // are dropped as well. The screen size is set here because Screen divides the canvas by it.
    UiTest() {
        Log::Clear();
        SetScreen(1920, 1080);
    }

    Engine engine;
    static constexpr double kFrame = 1.0 / 60.0;

    UiSystem& ui() { return engine.System<UiSystem>(); }
    void SetScreen(int w, int h) {
        engine.input().screenWidth = w;
        engine.input().screenHeight = h;
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        SceneObject* o = engine.CreateObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // An object with a RectTransform at `pos` (canvas units, centre-anchored), size `size`.
    RectTransform* MakeRect(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
        SceneObject* o = engine.CreateObject(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    Image* MakeImage(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
        return MakeRect(name, parent, pos, size)->object().AddComponent<Image>();
    }

    // A button with an image and a click counter.
    Button* MakeButton(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, int* clicks) {
        Image* img = MakeImage(name, parent, pos, size);
        auto* b = img->object().AddComponent<Button>();
        // The listener keeps the pointer, so the counter must outlive the button's last click.
        // With null no listener is added.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // One frame; `feed` writes this frame's input.
    void Frame(const std::function<void(InputState&)>& feed = {}) {
        // The order matters: BeginFrame opens the new input frame, feed writes into it, and Step
        // lets the engine act on it. Input written before BeginFrame would belong to the previous
        // frame.
        engine.input().BeginFrame();
        if (feed) feed(engine.input());
        engine.Step(kFrame);
    }

    // Screen position of a point given in canvas units relative to the canvas centre.
    Vector2 Screen(Vector2 fromCentre) const {
        // The cast only gets round input() being non-const; nothing is written.
        const InputState& in = const_cast<Engine&>(engine).input();
        float f = UiLayout::ReferenceScale(in.screenWidth, in.screenHeight);
        // With a factor of 1 on the 1920 by 1080 screen, {-400, 0} becomes 960 - 400 = 560 across
        // and 540 up.
        return {in.screenWidth * 0.5f + fromCentre.x * f, in.screenHeight * 0.5f + fromCentre.y * f};
    }
    void MouseMove(Vector2 fromCentre) {
        // The button state is left as it was, so a move between MouseDown and MouseUp is a drag.
        Frame([&](InputState& in) { in.mousePosition = Screen(fromCentre); });
    }
    void MouseDown(Vector2 fromCentre) {
        Frame([&](InputState& in) {
            in.mousePosition = Screen(fromCentre);
            in.SetMouseButton(0, true);
        });
    }
    void MouseUp(Vector2 fromCentre) {
        Frame([&](InputState& in) {
            in.mousePosition = Screen(fromCentre);
            in.SetMouseButton(0, false);
        });
    }
    void MouseClick(Vector2 fromCentre) {
        // Press and release get a frame each, so the engine sees the button held before it sees it
        // let go.
        MouseDown(fromCentre);
        MouseUp(fromCentre);
    }
    void Key(KeyCode k, bool down) {
        Frame([&](InputState& in) { in.SetKey(k, down); });
    }
    void Tap(KeyCode k) {
        Key(k, true);
        Key(k, false);
    }
};

}  // namespace tv::test
