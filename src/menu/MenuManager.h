#pragma once
// The menu scene's controller: a flat state machine of panels (main, exit, settings,
// mode, both level lists, loading, garage, rewarded offer), the garage's catalogue and
// purchases, level unlocking, settings, sharing and the menu's ad calls.

#include <optional>
#include <string>
#include <vector>

#include "menu/MenuVehicle.h"
#include "menu/StateValue.h"
#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Image;
class Text;
class Button;
class Slider;
class Toggle;
class RectTransform;
class SmoothOrbitCam;

class MenuManager : public Behaviour {
  public:
    static Ref<MenuManager> instance;

    // Garage stat bars and the plane shown.
    Ref<Image> speed, handling, power;
    int vehicleIndex = 0;

    Ref<SceneObject> menuPanel, garragePanel, levelPanelSimulator, levelPanelMiniMode, loadingPanel,
        settingPanel, exitPanel, modePanel, promptPanel, rewardedPanel;
    Ref<SceneObject> tutorialPanelMain, tutorialPanelGarrage, tutorialPanelMode, tutorialPanelLevels;

    Ref<SmoothOrbitCam> orbit;
    Ref<Transform> camPos;
    Ref<Text> rewardedPanelText;

    // Garage.
    Ref<Button> NextBtn, PreBtn;
    Ref<SceneObject> selectVehicleButton, buyVehicleButton;
    std::vector<Ref<SceneObject>> selectedAeroplaneimg;
    Ref<SceneObject> locked;
    Ref<Text> itemPrice;
    std::vector<MenuVehicle> menuVehicles;
    Ref<SceneObject> selectArrow, selectArrowLock;
    // What an owned plane is to the player: "SELECTED" (the plane that flies) or "OWNED",
    // with the garage's line under it (which plane the chosen level needs) and, in the
    // garage reached from the main menu, the button that makes an owned plane the selected one.
    Ref<SceneObject> planeStatus;
    Ref<Text> planeStatusText, garageNote;
    Ref<SceneObject> choosePlaneButton;

    // Level selection.
    std::vector<Ref<Button>> levelSimulator;
    std::vector<Ref<SceneObject>> levelLockSimulator, levelBlinkSimulator;
    Ref<RectTransform> scrollBarSimulator;
    Ref<SceneObject> rewardedBtnSimulator;
    Ref<Transform> levelMiniMode;
    Ref<RectTransform> scrollBarMiniMode;
    Ref<SceneObject> rewardedBtnMiniMode;

    Ref<Image> fillbar;
    State_enum state = State_enum::Main;
    State_enum previousState = State_enum::Main;
    Ref<Text> playerCurrency, menuState;

    // Settings.
    Ref<Slider> masterVolume;
    Ref<SceneObject> MusicOn, MusicOff, SoundOn, SoundOff;
    Ref<Toggle> mobileTouchSteer, mobileTiltSteer;
    // The way back to the consent form, shown where the player was asked for consent.
    Ref<SceneObject> privacyRow;

    // Prompt panel.
    Ref<Text> promptTitle, promptText;
    Ref<Button> accept, cancel;

    int count = 0;  // the rewarded offer on screen: 0 coins, 1 next simulator level, 3 next mini level
    static int adsCount;
    float version = 1.0f;
    std::string subject = "Tolvara";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Describe(Describer& d) override;

    // State machine and panels.
    void UpdateUI();
    void ToPlay(Ref<StateValue> val);
    void ToHanger();
    void ToLoading();
    void ToReward(int val);
    void Back();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void ClosePromptPanel();
    // The first-time hints step aside while a panel (prompt, daily reward) is over the state;
    // UpdateUI brings them back.
    void HideHints();
    void ShowAds();
    void ButtonSFX();
    Coroutine LoadingScene(std::string SceneName);
    Coroutine PanelCoroutine();

    // Garage.
    void NextPlayer();
    void PrePlayer();
    void SelectAeroPlane(int val);
    void SelectAero(int val);
    void Buy();
    void AeroPlanes();
    void CheckForUnlockedVehiclesAndTracks();
    void AeroplaneSelected();
    void LerpStats();
    // The garage reached from the main menu: the shown owned plane becomes the one that flies.
    void ChoosePlane();
    // The garage shows the plane for the level just chosen (not the main menu's garage).
    bool garageForLevel() const { return garageForLevel_; }
    // The plane index that a simulator level (1..30) is flown with; -1 for other numbers.
    static int PlaneForLevel(int level);

    // Level selection.
    void CheckForUnlockedLevels();
    void SelectLevelSimulator(int i);
    void SelectLevelminiMode(int i);
    void LevelUnlockedSimulator();
    void LevelUnlockedMiniMode();
    // The tick and best total on every level card, from the stored records.
    void ShowLevelRecords();

    // Settings, sharing, exit, rewards.
    void LoadValues();
    void SetMasterVolFromSlider();
    void Sound(int val);
    void Music(float val);
    void ToggleTouchControl(bool b);
    void ToggleTiltControl(bool b);
    void ShareText(std::string body);
    void ToMoreGames(std::string url);
    void Quit();
    void RewardedVideo();
    void CoinsRewardGiven();
    // The settings' privacy choice: the consent form again.
    void PrivacyOptions();

    // The quality level chosen for a device with this much memory (megabytes).
    static int QualityLevelForMemory(int megabytes);

  private:
    bool CloseTopPanel();
    std::optional<float> cancelX_;  // where the scene puts the prompt's cancel button
    // Before a level: the interstitial and the banner hidden (1.5 s into the load, or when
    // the level is there first).
    void AdBreak();
    bool adBreakDue_ = false;
    void StartLevelLoad(const std::string& scene);
    MenuVehicle& ShownVehicle();
    int UnlockedCount(const char* key, int entries);
    void GarageDisplay();
    // Brings card `index` of a level list to the middle of its viewport, as far as the list's
    // ends allow (the list never scrolls past its first or last card).
    void CentreList(const Ref<RectTransform>& content, int index);
    void ShowHint(const Ref<SceneObject>& hint);
    void PlaneStatusDisplay(const MenuVehicle& v);
    void PlayPurchaseSound();
    bool garageForLevel_ = false;
    void SetShown(const Ref<SceneObject>& o, bool on);
    static void SetTitle(const Ref<Text>& label, const std::string& text);
};

}  // namespace tv
