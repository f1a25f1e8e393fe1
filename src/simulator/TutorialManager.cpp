/*
 * Leads the player through a list of steps, with currentTutorialIndex as the single record of
 * where it stands. A tap, a finished step or a step's button calls Next, which raises onNextEvent;
 * the listener added in Start then moves the index and shows the step. Steps and controls are
 * matched by index, so each step needs a control at the same position.
 */
#include "simulator/TutorialManager.h"

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(TutorialManager);

void Tutorial::Describe(Describer& d) {
    d.Field("arrowPos", arrowPos);
    d.Field("info", info);
    d.Field("arrow", arrow);
    d.Field("slider", slider);
    d.Field("sliderAtLeast", sliderAtLeast);
    d.Field("button", button);
    d.Field("leaveAfter", leaveAfter);
}

void TutorialManager::Describe(Describer& d) {
    d.Field("tutorialManager", tutorialManager);
    d.Field("onNextEvent", onNextEvent);
    d.Field("controls", controls);
    d.Field("tutorialArrows", tutorialArrows);
    d.Field("tutorialText", tutorialText);
    d.Field("manager", manager);
    d.Property("currentStep", &TutorialManager::currentStep);
    d.Method("Next", &TutorialManager::Next);
}

void TutorialManager::Start() {
    // Has to come before FirstTutorial, which switches the first control back on.
    for (auto& c : controls) c->SetActive(false);
    FirstTutorial();
    onNextEvent.AddListener([this] { onNextPressed(*this); });
    // Each listener keeps its own step number by value. The click is needed as a trigger of its
    // own because Update ignores taps over the interface.
    for (size_t k = 0; k < tutorialManager.size(); ++k)
        if (Button* b = tutorialManager[k].button.get())
            b->onClick.AddListener([this, step = static_cast<int>(k)] {
                // Only during its own step: a press of it before then is the player trying it.
                if (enabled() && currentTutorialIndex == step) Next();
            });
}

bool TutorialManager::StepDone() const {
    const Tutorial& step = tutorialManager.at(static_cast<size_t>(currentTutorialIndex));
    // Tests the slider's present value, not a movement: one already at 0.75 with a threshold of
    // 0.7 ends the step at the next Update.
    if (step.slider && step.slider->value() >= step.sliderAtLeast) return true;
    return step.leaveAfter > 0 && shownFor_ >= step.leaveAfter;
}

void TutorialManager::Update() {
    bool tapped = Input::GetMouseButtonDown(0);
    for (int k = 0; k < Input::touchCount() && !tapped; ++k)
        tapped = Input::GetTouch(k).phase == TouchPhase::Began;
    shownFor_ += Time::deltaTime();
    // One combined test, so a tap in the same frame as a finished step advances by one step, not
    // two.
    if ((tapped && !Input::IsPointerOverInterface()) || StepDone()) Next();
}

void TutorialManager::Next() {
    // The index isn't changed here but in the listener, so before Start has added it a call
    // doesn't move the tutorial on.
    if (onNextEvent.listenerCount() > 0 || !onNextEvent.calls.empty()) onNextEvent.Invoke();
}

void TutorialManager::ShowStep(int index, Quaternion rotation) {
    const Tutorial& step = tutorialManager.at(static_cast<size_t>(index));
    tutorialArrows->transform().setPosition(step.arrowPos->position());
    tutorialArrows->transform().setRotation(rotation);
    // On the interface a place is the marker's rectangle, not its transform.
    auto* to = tutorialArrows->GetComponent<RectTransform>();
    auto* from = step.arrowPos->object().GetComponent<RectTransform>();
    if (to && from) {
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->anchoredPosition = from->anchoredPosition;
    }
    if (!step.arrow.empty())
        if (Text* glyph = tutorialArrows->GetComponentInChildren<Text>()) glyph->text = step.arrow;
    tutorialText->text = step.info;
    // Earlier controls are not switched off, so they add up from step to step. A missing entry
    // makes at() throw.
    controls.at(static_cast<size_t>(index))->SetActive(true);
    // Restarts the clock that StepDone compares with leaveAfter, so time spent on one step doesn't
    // count for the next.
    shownFor_ = 0.0f;
}

void TutorialManager::FirstTutorial() {
    // The first marker's turn is taken as it stands under its parent.
    ShowStep(0, tutorialManager.at(0).arrowPos->localRotation());
}

void TutorialManager::onNextPressed(TutorialManager&) {
    // With three steps this holds at index 2. The index is left there, so currentStep goes on
    // reporting the last step.
    if (currentTutorialIndex + 1 == static_cast<int>(tutorialManager.size())) {
        manager->playPanel->SetActive(true);
        Prefs::SetInt(Keys::FirstTime, 1);
        // Done: its line and pointer leave (the controls it brought in stay).
        tutorialArrows->SetActive(false);
        tutorialText->object().SetActive(false);
        // Also silences the button listeners from Start, which check enabled(); they stay attached
        // after the tutorial ends.
        setEnabled(false);
        return;
    }
    ++currentTutorialIndex;
    ShowStep(currentTutorialIndex,
             tutorialManager.at(static_cast<size_t>(currentTutorialIndex)).arrowPos->rotation());
}

}  // namespace tv
