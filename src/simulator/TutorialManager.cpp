/*
 * Runs the tutorial as a counter over a list of steps, moved on by taps. Start hides the controls,
 * shows step 0 and subscribes onNextPressed to onNextEvent; from then on Update turns a tap into
 * Next, which raises the event, and the listener either shows the following step or finishes. The
 * step list and `controls` are parallel, so both are read with the same index.
 */
#include "simulator/TutorialManager.h"

#include "foundation/StoredKeys.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(TutorialManager);

void Tutorial::Describe(Describer& d) {
    d.Field("arrowPos", arrowPos);
    d.Field("info", info);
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
    // Hiding comes before FirstTutorial, which switches the first control back on.
    for (auto& c : controls) c->SetActive(false);
    FirstTutorial();
    onNextEvent.AddListener([this] { onNextPressed(*this); });
}

void TutorialManager::Update() {
    bool tapped = Input::GetMouseButtonDown(0);
    // The mouse and all touches fold into one flag, so several fingers landing in the same frame
    // move on by one step, not several.
    for (int k = 0; k < Input::touchCount() && !tapped; ++k)
        tapped = Input::GetTouch(k).phase == TouchPhase::Began;
    if (tapped) Next();
}

void TutorialManager::Next() {
    if (onNextEvent.listenerCount() > 0 || !onNextEvent.calls.empty()) onNextEvent.Invoke();
}

void TutorialManager::ShowStep(int index, Quaternion rotation) {
    // at() throws on a bad index, so an empty step list fails in Start, and `controls` needs an
    // entry for each step.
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
    tutorialText->text = step.info;
    // Earlier controls are left on, so the set grows: at step 2 the controls 0, 1 and 2 are
    // showing.
    controls.at(static_cast<size_t>(index))->SetActive(true);
}

void TutorialManager::FirstTutorial() {
    // The first marker's turn is taken as it stands under its parent.
    ShowStep(0, tutorialManager.at(0).arrowPos->localRotation());
}

void TutorialManager::onNextPressed(TutorialManager&) {
    // With three steps the index goes 0, 1, 2; the third tap finds 2 + 1 == 3 and finishes,
    // leaving currentStep at 2.
    if (currentTutorialIndex + 1 == static_cast<int>(tutorialManager.size())) {
        manager->playPanel->SetActive(true);
        Prefs::SetInt(Keys::FirstTime, 1);
        // Switching the behaviour off ends the Update calls, so later taps no longer reach Next.
        setEnabled(false);
        return;
    }
    ++currentTutorialIndex;
    ShowStep(currentTutorialIndex,
             tutorialManager.at(static_cast<size_t>(currentTutorialIndex)).arrowPos->rotation());
}

}  // namespace tv
