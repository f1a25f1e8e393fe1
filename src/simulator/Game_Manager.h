#pragma once
// The simulator level's controller: places the chosen world and plane, opens the level
// with its cut-scene or straight into flight, measures the speed every 0.2 s, owns the
// level's panels and the statics the plane's contact rules share with it, and ends the
// level (payout, progress, next level, failure). Outcome operations live in
// Game_ManagerOutcome.cpp, the flight read-outs and control settings in
// Game_ManagerControls.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Image;
class Text;
class Slider;
class Toggle;
class TiltInput;
class ParticleSystem;
class buttonscontroller;
class PlayerManager;
class AeroplaneController;

// Per-plane tuning kept for the scene editor; nothing in the level reads it.
struct AeroPlane {
    float maxSpeed = 0.1f;
    float handling = 0.1f;
    void Describe(Describer& d);
};

class Game_Manager : public Behaviour {
  public:
    static constexpr int kLevelCount = 30;
    // The sound manager's name of the jingle played as the complete panel comes into view.
    static constexpr const char* kCompleteJingle = "LevelComplete";
    static constexpr int kPlaneCount = 5;

    std::vector<Ref<SceneObject>> gamePlayAeroplaneParent;
    Ref<SceneObject> gamePlay_active_plane;
    std::vector<Ref<Transform>> startingPositions;
    Ref<SceneObject> playPanel;
    Ref<SceneObject> pausePanel, adloadingpanel, completePanel, preCompletePanel, failedPanel, finalPanel,
        loadingPanel;
    Ref<Image> fillBar;
    Ref<Text> finalPanelText;
    Ref<Text> levelShowText;
    Ref<SceneObject> gamePlayAeroplaneCamera;
    Ref<SceneObject> MusicOn, MusicOff, SoundOn, SoundOff;
    Ref<Toggle> mobileTouchSteer, mobileTiltSteer;
    // One world file per level (NAME.json in `worldFolder` of the data folder); only the
    // flown one is loaded.
    std::vector<std::string> levels;
    std::string worldFolder = "levels";
    Ref<Text> levelBonus, coins, checkPoints, total;
    Ref<SceneObject> miniMap;
    float planeSpeed = 0.0f;
    Ref<TiltInput> tiltInputV, tiltInputH;
    bool isTitleAnimated = false;
    Ref<Slider> speedSlider;
    Ref<Text> speedFlyingTxt;
    Ref<Transform> speedNeedle;
    std::vector<Ref<SceneObject>> joyText;
    Ref<Text> sliderText;
    float CountInterval = 0.05f;
    float timer = 0.0f;
    Ref<SceneObject> sliderSpeedTutorial, sliderSpeedTutorialDown;
    Ref<SceneObject> ambulaneCutScene;
    Ref<SceneObject> aeroPlaneControl, CarControl;
    std::vector<Ref<Text>> DescriptionText;
    std::vector<std::string> levelDisc;
    Ref<buttonscontroller> btnController;
    // The complete panel's double-payout button; hidden once it has paid.
    Ref<SceneObject> rewardedButton;
    // Shown at the start of level 1 for a player who has not flown yet.
    Ref<SceneObject> firstFlightTutorial;
    // The water drop (`On_Fire`): offered on the water levels only, once the route's last
    // ring is passed and the fire's drop zone is within `waterRange` metres (level ground).
    Ref<SceneObject> waterButton;
    float waterRange = 800.0f;
    // The complete panel's line of the flight's time against the level's best, and the
    // REPLAY buttons of the complete and crashed panels (shown when the flight was recorded).
    Ref<Text> flightTimeText;
    std::vector<Ref<SceneObject>> replayButtons;

    std::vector<AeroPlane> gameplayAeroplane;
    int aeroplaneIndex = 0;
    Ref<SceneObject> runwayCollider, runwayCollider2;
    float version = 1.0f;

    static int levelIndex;
    static int checkPointValue;
    static int coinsValue;
    static int totalvalue;
    static bool isLevelCompleted;

    // The controller of the loaded scene (found again after a scene change).
    static Game_Manager* instance();
    // Whether tilt pitch and roll are unlocked (a replay keeps and restores the level statics).
    static bool controlEnabled() { return isControlEnable; }
    static void setControlEnabled(bool on) { isControlEnable = on; }

    void Describe(Describer& d) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // ---- level flow ----
    void show_airPort_hide_menu();
    void CutSceneDeActive();
    void enableGamePlayCamera();
    // The chase camera takes up the parking drive's vehicle at once, from behind it (its
    // child "CamPoint" when it has one), so the drive starts with the vehicle and the way on
    // in view.
    void FollowVehicle(SceneObject& vehicle);
    void On_Pause();
    void On_Resume();
    void On_Restart();
    void On_Menu();
    Coroutine LoadingScene(std::string SceneName);

    // ---- outcome ----
    void On_complete();
    void AddScore();
    void On_Fire();
    void On_Failed();
    void On_Next();
    void On_FinalMenu();
    void RewardedVideo();
    void CoinsRewardGiven();

    // ---- replay ----
    // REPLAY: the flight just flown, again, from its start; leaving it comes back here.
    void On_Replay();
    // "TIME 1:23.4  BEST 1:20.1" from the times of the flight just flown.
    static std::string FlightTimeText(std::int32_t timeMs, std::int32_t bestMs, bool newBest,
                                      std::int32_t bestTotal = 0);
    // True when this scene came back from a replay to its panel rather than to fly.
    bool returnedFromReplay() const { return returnPanel_ != 0; }

    // ---- read-outs and controls ----
    void setSpeed_gamePlay(float speed);
    void set_speedNeedle(float speed);
    void speedControlDrag();
    void disable_up_down_mobile_control();
    void enable_up_down_mobile_control();
    void On_ChangeCamera();
    void Music(float val);
    void Sound(int val);
    void ToggleTouchControl(bool b);
    void ToggleTiltControl(bool b);
    // The pause panel's ARROWS and TILT toggles as the stored mode has them.
    void ShowSteeringToggles();

    // The level has ended (goal reached, water drop taken, crashed, or a result panel is up):
    // nothing pauses it any more, a full-screen ad over it included.
    bool LevelEnded() const;

    // For tests and scripted runs.
    int cameraPoint() const { return camvalues; }
    int counted() const { return i; }
    bool startStepDone() const { return startStepDone_; }
    PlayerManager* activePlayer() const;
    // The world of the level being flown (null when it could not be loaded).
    SceneObject* world() const { return world_.get(); }

    // The flight display's title of a level (by levelIndex): "LEVEL 7".
    static std::string LevelTitle(int levelIndex);
    // Airborne levels start with the slider at its top; the others take off (by levelIndex).
    static bool IsAirborneStart(int levelIndex);
    // The levels whose goal is a water drop over a fire (by levelIndex).
    static bool IsWaterLevel(int levelIndex);
    // The slider read-out: the throttle as a whole percentage, "70 %" for 0.7.
    static std::string SliderText(float value);
    // The read-out text of a speed in metres per second: kilometres an hour to the nearest
    // whole number, then " KM/H".
    static constexpr float kKmhPerMetreSecond = 3.6f;
    static std::string SpeedText(float speed);
    // A hint on the flight display that the player has done what it asks is put away for
    // good, stored under its object's name (Keys::HintDismissed).
    static bool HintDismissed(const SceneObject& hint);
    static void DismissHint(SceneObject& hint);
    // The stored "Level" and "Plane" brought into range (one warning for a bad value).
    static int StoredLevel();
    static int StoredPlane();

  private:
    void CutScenePlay(int val);
    Coroutine check_Height_Speed();
    // One 0.2 s turn of check_Height_Speed: the speed display, the controls, the booster.
    void MeasureFlight(Ref<AeroplaneController>& controller);
    Coroutine cameraMovementSlow();
    Coroutine PanelCoroutine(int i);
    Coroutine GameUp();
    void ButtonSFX();
    void CoinCounter();
    void PlaceCamera(int point);
    void RefreshReadOuts();
    bool ShowWorld();
    bool WaterOffered() const;
    void LeaveForMenu(const std::string& why);
    void ShowReplayOffer(bool recorded);
    void ShowFlightTime();
    void ReturnToPanel();
    AeroplaneController* FlownController() const;
    // The rewarded format of the ad manager; paid later through CoinsRewardGiven.
    static void ShowRewardedAd(int offerKind);

    int camvalues = 0;
    Ref<ParticleSystem> BoosterParticles;
    WaitForSeconds zeroPointTwo{0.2f};
    WaitForSeconds twoSec{2.0f};
    int i = 0;
    bool tutorial = false;
    bool ccom = false;
    bool startStepDone_ = false;
    bool rewardPaid_ = false;
    bool waterDropped_ = false;
    bool jinglePlayed_ = false;
    bool appPaused_ = false;  // a full-screen ad (or another app) covers the game
    Ref<SceneObject> world_;
    int returnPanel_ = 0;  // 1 the complete panel, 2 the crashed one: a replay hands back to it

    static bool isControlEnable;
    static Ref<Game_Manager> Instance;
};

}  // namespace tv
