#pragma once
// A tap-through tutorial: each step moves the pointer to its marker, shows its text and
// reveals one more control; after the last step the flight display is shown, "FirstTime"
// is stored and the tutorial switches itself off.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace tv {

class Text;
class Game_Manager;

struct Tutorial {
    Ref<Transform> arrowPos;
    std::string info;
    void Describe(Describer& d);
};

class TutorialManager : public Behaviour {
  public:
    std::vector<Tutorial> tutorialManager;
    // Raised on every tap with this behaviour as sender (the arguments are empty).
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

    int currentTutorialIndex = 0;
    std::vector<Ref<SceneObject>> controls;
    Ref<SceneObject> tutorialArrows;
    Ref<Text> tutorialText;
};

}  // namespace tv
