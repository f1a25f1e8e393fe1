#pragma once
// A step-by-step tutorial: each step moves the pointer to its marker, shows its text and
// reveals one more control; after the last step the flight display is shown, "FirstTime"
// is stored and the tutorial leaves (pointer and text go, the behaviour switches off).
//
// A step ends with a tap on the screen away from the controls, or as soon as it is done:
// its slider raised to a value, its button pressed, or its time up. A tap that works a
// control is the player doing something, not asking for the next line.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace tv {

class Button;
class Slider;
class Text;
class Game_Manager;

struct Tutorial {
    Ref<Transform> arrowPos;
    std::string info;
    // What the pointer shows for this step ("▲" under a button, "▶" beside a slider); empty
    // keeps the pointer's own.
    std::string arrow;
    // The step is done once `slider` reaches `sliderAtLeast`, once `button` is pressed, or
    // `leaveAfter` seconds after it showed (0: no time limit).
    Ref<Slider> slider;
    float sliderAtLeast = 0.7f;
    Ref<Button> button;
    float leaveAfter = 0.0f;
    void Describe(Describer& d);
};

class TutorialManager : public Behaviour {
  public:
    std::vector<Tutorial> tutorialManager;
    // Raised on every step change with this behaviour as sender (the arguments are empty).
    Event<> onNextEvent;
    Ref<Game_Manager> manager;

    void Describe(Describer& d) override;
    void Start() override;
    void Update() override;
    void Next();

    int currentStep() const { return currentTutorialIndex; }

  private:
    void onNextPressed(TutorialManager& sender);
    void FirstTutorial();
    void ShowStep(int index, Quaternion rotation);
    bool StepDone() const;

    int currentTutorialIndex = 0;
    float shownFor_ = 0.0f;
    std::vector<Ref<SceneObject>> controls;
    Ref<SceneObject> tutorialArrows;
    Ref<Text> tutorialText;
};

}  // namespace tv
