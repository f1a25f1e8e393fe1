#include "simulator/Game_Manager.h"

#include <algorithm>
#include <array>

#include "foundation/SceneFlow.h"
#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "foundation/StoredRepair.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsCatalogue.h"
#include "platform/CatchAll.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/device/Notice.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/view/View.h"
#include "simulator/LevelWorld.h"
#include "simulator/PlayerManager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneAudio.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AutoCam.h"
#include "simulator/flight/InputAxisScrollbar.h"
#include "simulator/flight/TiltInput.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

TV_COMPONENT(Game_Manager);

int Game_Manager::levelIndex = 0;
int Game_Manager::checkPointValue = 0;
int Game_Manager::coinsValue = 0;
int Game_Manager::totalvalue = 0;
bool Game_Manager::isLevelCompleted = false;
bool Game_Manager::isControlEnable = false;
Ref<Game_Manager> Game_Manager::Instance;

void AeroPlane::Describe(Describer& d) {
    d.Field("maxSpeed", maxSpeed);
    d.Field("handling", handling);
}

Game_Manager* Game_Manager::instance() {
    // The scene is searched only while the reference is empty, so a call made before Awake has run
    // can still find the manager.
    if (!Instance) Instance = FindObjectOfType<Game_Manager>();
    return Instance.get();
}

// ---- stored choices ----

namespace {
// A hand-edited or old store may hold anything: the nearest level in range is played.
int ClampStored(const char* key, int lo, int hi, int fallback) {
    int v = Prefs::GetInt(key, fallback);
    return KeepInRange(key, v, lo, hi, std::clamp(v, lo, hi), "the nearest level is played");
}
}  // namespace

int Game_Manager::StoredLevel() {
    // Stored levels count from 1 while levelIndex counts from 0; Awake subtracts one. The index
    // lists below use the zero-based form.
    return ClampStored(Keys::Level, 1, kLevelCount, 1);
}

int Game_Manager::StoredPlane() {
    // Not the nearest plane, which the player may not own: the first, which every player does.
    return KeepInRange(Keys::Plane, Prefs::GetInt(Keys::Plane), 0, kPlaneCount - 1, 0,
                       "plane 0, which every player owns, is flown");
}

namespace {
constexpr float kAirborneStartSpeed = 55.0f;  // metres per second along the nose
}  // namespace

std::string Game_Manager::LevelTitle(int index) {
    // Read as the flight display's title, in the case of the display's other captions.
    return "LEVEL " + std::to_string(index + 1);
}

bool Game_Manager::IsAirborneStart(int index) {
    // Zero-based: index 1 is the level shown as "Level : 2". No index is also in the water list.
    static constexpr std::array kAirborne{1, 3, 4, 6, 8, 12, 15, 16, 19, 21, 22, 24, 25, 26};
    return std::find(kAirborne.begin(), kAirborne.end(), index) != kAirborne.end();
}

bool Game_Manager::IsWaterLevel(int index) {
    static constexpr std::array kWater{9, 11, 13, 18, 20, 27, 28};
    return std::find(kWater.begin(), kWater.end(), index) != kWater.end();
}

PlayerManager* Game_Manager::activePlayer() const {
    // Null while no plane is chosen or when the plane lacks the component; callers that need one
    // wrap the result in Deref.
    return gamePlay_active_plane ? gamePlay_active_plane->GetComponent<PlayerManager>() : nullptr;
}

AeroplaneController* Game_Manager::FlownController() const {
    return gamePlay_active_plane ? gamePlay_active_plane->GetComponent<AeroplaneController>() : nullptr;
}

// ---- creation and start ----

bool Game_Manager::ShowWorld() {
    if (levelIndex >= static_cast<int>(levels.size())) {
        LeaveForMenu("The scene names no world for level " + std::to_string(levelIndex + 1) + ".");
        return false;
    }
    std::string error;
    // Template files are found under templates/; a world file is a template of its own folder.
    const std::string& name = levels[static_cast<size_t>(levelIndex)];
    // Built straight into the scene: a world is copied once, so it is not also kept. It is
    // refused before anything in it wakes: a world out of reach would abort the physics, and one
    // with no route or no goal could never be finished.
    size_t faultCount = 0;
    auto playable = [&](SceneObject& built, std::string&) {
        auto faults = UnplayableFaults(built, levelIndex + 1);
        const std::string file = Assets::Folder() + "/" + worldFolder + "/" + name + ".json";
        for (const WorldFault& f : faults) Log::Errorf("{}: {}: {}", file, f.object, f.what);
        faultCount = faults.size();
        return faults.empty();
    };
    SceneObject* world = engine().InstantiateFile("../" + worldFolder + "/" + name, error, playable);
    if (faultCount > 0) {
        LeaveForMenu(fmt::format("The world of level {} cannot be played: {} fault{} above.", levelIndex + 1,
                                 faultCount, faultCount == 1 ? "" : "s"));
        return false;
    }
    if (!world) {
        LeaveForMenu("The world of level " + std::to_string(levelIndex + 1) +
                     " could not be loaded: " + error);
        return false;
    }
    world_ = world;
    world_->name = name;
    world_->SetActive(true);
    return true;
}

void Game_Manager::LeaveForMenu(const std::string& why) {
    Log::Error(why);
    Notice::Show("This level could not be opened. Back to the menu.", 4.0f);
    // Set to full speed before loading, so a slowed scale is not carried into the menu.
    Time::setTimeScale(1.0f);
    StartCoroutine(LoadingScene("Menu"));
}

void Game_Manager::Awake() {
    Instance = this;
    if (ReplaySystem* replays = ReplaySystem::Find()) {
        ReplaySystem::PanelReturn back = replays->TakePanelReturn();
        returnPanel_ = back.panel == ReplaySystem::Return::CompletePanel ? 1
                       : back.panel == ReplaySystem::Return::FailedPanel ? 2
                                                                         : 0;
        rewardPaid_ = back.rewardPaid;
    }
    // A level starts running, however the scene was reached (an ad break or a pause may have
    // left time slowed), and has not been completed yet.
    Time::setTimeScale(1.0f);
    if (returnPanel_ == 0) isLevelCompleted = false;  // a panel a replay hands back to was won
    levelIndex = StoredLevel() - 1;
    if (!ShowWorld()) {
        setEnabled(false);  // no start step for a level that is not there
        return;
    }
    if (levelShowText) levelShowText->text = LevelTitle(levelIndex);
    gamePlay_active_plane = gamePlayAeroplaneParent.at(static_cast<size_t>(StoredPlane()));
    // A world brings its own start point; the scene's list serves worlds without one.
    Transform* own = world_->transform().Find("StartPoint");
    Transform& start = own ? *own : *startingPositions.at(static_cast<size_t>(levelIndex));
    gamePlay_active_plane->transform().setPosition(start.position());
    gamePlay_active_plane->transform().setRotation(start.rotation());
    gamePlay_active_plane->SetActive(returnPanel_ == 0);
    // In the air the plane is already flying: it does not drop from a standstill under the intro.
    if (IsAirborneStart(levelIndex))
        if (auto* body = gamePlay_active_plane->GetComponent<Rigidbody>())
            body->setVelocity(start.forward() * kAirborneStartSpeed);
}

void Game_Manager::Start() {
    ShowReplayOffer(false);
    if (returnPanel_ != 0) {
        ReturnToPanel();
        return;
    }
    Deref(FlownController()).Reset();
    // The throttle label follows the knob at once, however the slider moved (a drag, a key,
    // the start step), instead of at the next speed check.
    speedSlider->onValueChanged.AddListener([this](float v) {
        if (sliderText) sliderText->text = SliderText(v);
    });
    StartCoroutine(check_Height_Speed());
    speedSlider->setValue(speedSlider->minValue);
    Deref(speedSlider->GetComponent<InputAxisScrollbar>()).HandleInput(0);
    disable_up_down_mobile_control();
    Invoke("show_airPort_hide_menu", 0.4f);
    if (levelIndex == 0) {
        playPanel->SetActive(true);
        buttonscontroller& b = *btnController;
        // The first flight's hints bring these in one by one (PlayerManager).
        for (auto* o : {&b.bg, &b.rightBtn, &b.leftBtn, &b.upBtn, &b.downBtn, &b.changeControlBtn})
            b.HoldBack(*o);
        // The slider's pulses belong to the speed hint: not for a player who has put it away.
        bool pulses = !HintDismissed(*sliderSpeedTutorial);
        b.sliderAnim->SetActive(pulses);
        b.sliderAnim2->SetActive(pulses);
        if (firstFlightTutorial && Prefs::GetInt(Keys::FirstTime) != 1) firstFlightTutorial->SetActive(true);
        Prefs::SetInt(Keys::FirstTime, 1);
        RefreshReadOuts();
    } else {
        if (levelIndex == 1) {
            // The turn arrows come in when the flight display does (CutSceneDeActive).
            buttonscontroller& b = *btnController;
            for (auto* o : {&b.rightBtn, &b.leftBtn, &b.changeControlBtn}) b.HoldBack(*o);
        }
        CutScenePlay(levelIndex);
        gamePlayAeroplaneCamera->SetActive(false);
        playPanel->SetActive(false);
    }
    miniMap->SetActive(false);
    ShowSteeringToggles();
    Music(Prefs::GetFloat(Keys::Music));
    Sound(Prefs::GetInt(Keys::Sound));
    checkPointValue = coinsValue = totalvalue = 0;
    AnalyticsCatalogue::LevelStart(levelIndex);
}

// Chooses the intro by level, and for the remaining levels by plane. Of the indices 0 to 29, the
// last branch takes exactly the airborne and water ones: index 8 with plane 1 shows cutScene2,
// with plane 3 cutScene, while index 7 shows the ambulance scene whatever the plane.
void Game_Manager::CutScenePlay(int val) {
    PlayerManager& plane = Deref(activePlayer());
    Ref<SceneObject> scene;
    if (val == 7 || val == 17 || val == 29) {
        scene = ambulaneCutScene;
    } else if (val == 2 || val == 5 || val == 10 || val == 14 || val == 23) {
        scene = plane.cutScene;
    } else if (val == 0) {
        scene = plane.cutScene2;
    } else {
        // Read straight from the store; Awake has already brought the value into range through
        // StoredPlane.
        int stored = Prefs::GetInt(Keys::Plane);
        scene = (stored == 0 || stored == 3 || stored == 4) ? plane.cutScene : plane.cutScene2;
    }
    scene->SetActive(true);
    for (auto& label : DescriptionText) label->text = levelDisc.at(static_cast<size_t>(levelIndex));
}

void Game_Manager::show_airPort_hide_menu() {
    startStepDone_ = true;
    if (IsAirborneStart(levelIndex)) {
        speedSlider->setValue(speedSlider->maxValue);
    } else if (!HintDismissed(*sliderSpeedTutorial)) {
        // Until the player has once raised the speed for a take-off.
        sliderSpeedTutorial->SetActive(true);
        tutorial = true;
    }
    if (Transform* turbo = gamePlay_active_plane->transform().Find("TurboEffect"))
        BoosterParticles = turbo->object().GetComponent<ParticleSystem>();
    isLevelCompleted = false;
}

void Game_Manager::CutSceneDeActive() {
    SoundManager& sounds = *SoundManager::instance;
    if (sounds.musicStart == MusicStart::AfterCountdown) sounds.StartMusic();
    PlayerManager& plane = Deref(activePlayer());
    plane.cutScene->SetActive(false);
    plane.cutScene2->SetActive(false);
    ambulaneCutScene->SetActive(false);
    gamePlayAeroplaneCamera->SetActive(true);
    playPanel->SetActive(true);
    miniMap->SetActive(true);
    if (levelIndex == 1) {
        btnController->BringIn(btnController->leftBtn);
        btnController->BringIn(btnController->rightBtn);
    }
    PlaceCamera(0);
    RefreshReadOuts();
}

void Game_Manager::RefreshReadOuts() {
    // The flight display comes up showing the plane as it is, not as it was when last shown.
    if (AeroplaneController* controller = FlownController();
        controller && controller->object().activeInHierarchy())
        if (auto* body = controller->GetComponent<Rigidbody>()) planeSpeed = body->velocity().magnitude();
    setSpeed_gamePlay(planeSpeed);
    if (sliderText) sliderText->text = SliderText(speedSlider->value());
}

void Game_Manager::PlaceCamera(int point) {
    // The argument true includes inactive objects, so the camera is found even while its rig is
    // switched off.
    Camera& camera = Deref(gamePlayAeroplaneCamera->GetComponentInChildren<Camera>(true));
    Transform& at = *Deref(activePlayer()).CamPoints.at(static_cast<size_t>(point));
    // The rig is brought to the plane first, so the camera point becomes the camera's offset
    // from the rig that follows the plane (and not from wherever the rig waited).
    if (auto* cam = gamePlayAeroplaneCamera->GetComponentInChildren<AutoCam>(true)) {
        if (!cam->Target()) cam->FindAndTargetPlayer();
        if (Transform* target = cam->Target()) {
            cam->transform().setPosition(target->position());
            // Only the heading is copied: a plane at pitch 10, heading 90 and bank 20 gives a rig
            // turned by (0, 90, 0), so the rig itself stays level.
            cam->transform().setRotation(Quaternion::Euler(0, target->eulerAngles().y, 0));
        }
    }
    // Written in world space after the rig has moved. Moving the rig afterwards would carry the
    // camera away from the point.
    camera.transform().setPosition(at.position());
    camera.transform().setRotation(at.rotation());
}

void Game_Manager::FollowVehicle(SceneObject& vehicle) {
    auto* rig = gamePlayAeroplaneCamera->GetComponentInChildren<AutoCam>(true);
    Camera* camera = gamePlayAeroplaneCamera->GetComponentInChildren<Camera>(true);
    if (!rig || !camera) return;
    Transform& v = vehicle.transform();
    rig->SetTarget(&v);
    rig->transform().setPosition(v.position());
    rig->transform().setRotation(Quaternion::Euler(0, v.eulerAngles().y, 0));
    if (const Transform* point = v.Find("CamPoint")) {
        camera->transform().setPosition(point->position());
        camera->transform().setRotation(point->rotation());
    } else {
        camera->transform().setPosition(v.position() - v.forward() * 12.0f + Vector3{0, 5, 0});
        camera->transform().LookAt(v);
    }
}

void Game_Manager::enableGamePlayCamera() {
    CatchAll([&] {
        // The rig's own offset is cleared first, then cameraMovementSlow gives it a fast turn for
        // a short while to swing in behind the plane.
        Transform& rig = Deref(gamePlayAeroplaneCamera->transform().GetChild(0));
        rig.setLocalPosition(Vector3::zero());
        rig.setLocalRotation(Quaternion::identity());
        StartCoroutine(cameraMovementSlow());
        gamePlayAeroplaneCamera->SetActive(true);
    });
}

Coroutine Game_Manager::cameraMovementSlow() {
    // Turn speed stays at 10 for 2 s, then drops by 1 every 0.2 s. Nine drops bring it to 1, so it
    // settles about 3.6 s after the start.
    Ref<AutoCam> cam =
        Deref(gamePlayAeroplaneCamera->transform().GetChild(0)).object().GetComponent<AutoCam>();
    cam->m_TurnSpeed = 10.0f;
    co_await WaitForSeconds{2.0f};
    while (cam->m_TurnSpeed > 1.0f) {
        cam->m_TurnSpeed -= 1.0f;
        co_await WaitForSeconds{0.2f};
    }
}

// One wait a turn: 0.2 s while the flight display is up, else 2 s with nothing measured. The
// measuring is a plain function, and the loop has a single suspension point: Clang 14 crashes
// splitting an endless loop with two of them when it optimises with debug information.
Coroutine Game_Manager::check_Height_Speed() {
    Ref<AeroplaneController> controller = FlownController();
    for (;;) {
        bool flying = playPanel->activeInHierarchy();
        co_await (flying ? zeroPointTwo : twoSec);
        // Hidden during the wait (the intro or a pause began): nothing to refresh.
        if (flying && playPanel->activeInHierarchy()) MeasureFlight(controller);
    }
}

void Game_Manager::MeasureFlight(Ref<AeroplaneController>& controller) {
    if (controller && controller->object().activeInHierarchy())
        planeSpeed = Deref(controller->GetComponent<Rigidbody>()).velocity().magnitude();
    else
        controller = FlownController();
    setSpeed_gamePlay(planeSpeed);
    speedControlDrag();
    if (waterButton) waterButton->SetActive(WaterOffered());
    if (!isTitleAnimated && planeSpeed > 50.0f) {
        isTitleAnimated = true;
        if (!isControlEnable) enable_up_down_mobile_control();
    }
    if (BoosterParticles) {
        float target = planeSpeed > 100.0f ? planeSpeed * 0.25f : 0.0f;
        float& m = BoosterParticles->rateMultiplier;
        m += (target - m) * Mathf::Clamp01(Time::deltaTime() * 5.0f);
    }
}

// ---- pause, resume, leaving ----

void Game_Manager::ButtonSFX() {
    if (SoundManager::instance) SoundManager::instance->PlaySound("Button", true);
}

void Game_Manager::On_Pause() {
    // Nearly stopped but not zero, so scaled time still creeps forward. A scaled delay of 1 s
    // would take about 1000 s, which is why On_Resume must restore the scale.
    Time::setTimeScale(0.001f);
    ButtonSFX();
    if (SoundManager::instance) SoundManager::instance->musicVolume = 0.0f;
    Deref(gamePlay_active_plane->GetComponent<AeroplaneAudio>()).stop_Sound();
    adloadingpanel->SetActive(true);
    // Hiding this panel also idles check_Height_Speed and keeps OnApplicationPause from pausing a
    // second time.
    playPanel->SetActive(false);
    miniMap->SetActive(false);
    StartCoroutine(PanelCoroutine(1));
}

void Game_Manager::On_Resume() {
    Time::setTimeScale(1.0f);
    ButtonSFX();
    if (SoundManager::instance) SoundManager::instance->musicVolume = Prefs::GetFloat(Keys::Music);
    // A pause in the first moments cancels the start step with every other delayed call.
    if (!startStepDone_ && !IsInvoking("show_airPort_hide_menu")) show_airPort_hide_menu();
    Deref(gamePlay_active_plane->GetComponent<AeroplaneAudio>()).play_Sound();
    pausePanel->SetActive(false);
    playPanel->SetActive(true);
    miniMap->SetActive(true);
    RefreshReadOuts();
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
}

void Game_Manager::On_Restart() {
    Time::setTimeScale(1.0f);
    ButtonSFX();
    // Restart can be pressed from the pause, failed or complete panel, so all three are closed
    // without asking which was open.
    pausePanel->SetActive(false);
    failedPanel->SetActive(false);
    completePanel->SetActive(false);
    loadingPanel->SetActive(true);
    // Reloads the running scene. Awake then reads the stored level again, so the level that starts
    // is the one in the store at that time.
    StartCoroutine(LoadingScene(SceneManager::ActiveSceneName()));
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
}

void Game_Manager::On_Menu() {
    // The button may be pressed while a pause holds the scale at 0.001, so full speed is restored
    // before the load begins.
    Time::setTimeScale(1.0f);
    ButtonSFX();
    StartCoroutine(LoadingScene("Menu"));
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
}

bool Game_Manager::LevelEnded() const {
    if (isLevelCompleted) return true;
    if (const PlayerManager* plane = activePlayer(); plane && plane->isDead()) return true;
    for (const Ref<SceneObject>* panel : {&preCompletePanel, &completePanel, &failedPanel, &finalPanel})
        if (*panel && (*panel)->activeInHierarchy()) return true;
    return false;
}

void Game_Manager::OnApplicationPause(bool paused) {
    appPaused_ = paused;
    // Leaving the game mid-flight pauses it, as a phone's home button would. A full-screen ad
    // over an ended level (the complete panel's interstitial, the double-coins video) also
    // counts as leaving, but there is nothing left to pause: pausing then would slow the
    // result panels and carry the slow time into the next level.
    if (paused && playPanel && playPanel->activeInHierarchy() && !LevelEnded()) On_Pause();
}

Coroutine Game_Manager::PanelCoroutine(int i) {
    // The 0.001f matches the time scale On_Pause sets, so keep the two equal when changing either.
    return SceneFlow::LevelAdBreak(this, i, 0.001f, {adloadingpanel, pausePanel, completePanel, failedPanel});
}

Coroutine Game_Manager::LoadingScene(std::string SceneName) {
    // Every way out of a level (next, restart, menu) leaves at full speed.
    Time::setTimeScale(1.0f);
    Ref<Image> bar = fillBar;
    return SceneFlow::LevelLoading(std::move(SceneName), [bar](float p) {
        if (bar) bar->setFillAmount(p);
    });
}

void Game_Manager::Update() {
    CoinCounter();
    // The complete panel's jingle, once the player sees the panel (not under the ad shown with it).
    if (!jinglePlayed_ && !appPaused_ && completePanel && completePanel->activeInHierarchy()) {
        jinglePlayed_ = true;
        if (SoundManager::instance) SoundManager::instance->PlaySound(kCompleteJingle, true);
    }
}

// ---- description ----

void Game_Manager::Describe(Describer& d) {
    d.Field("gamePlayAeroplaneParent", gamePlayAeroplaneParent);
    d.Field("gamePlay_active_plane", gamePlay_active_plane);
    d.Field("startingPositions", startingPositions);
    d.Field("playPanel", playPanel);
    d.Field("pausePanel", pausePanel);
    d.Field("adloadingpanel", adloadingpanel);
    d.Field("completePanel", completePanel);
    d.Field("preCompletePanel", preCompletePanel);
    d.Field("failedPanel", failedPanel);
    d.Field("finalPanel", finalPanel);
    d.Field("loadingPanel", loadingPanel);
    d.Field("fillBar", fillBar);
    d.Field("finalPanelText", finalPanelText);
    d.Field("levelShowText", levelShowText);
    d.Field("gamePlayAeroplaneCamera", gamePlayAeroplaneCamera);
    d.Field("MusicOn", MusicOn);
    d.Field("MusicOff", MusicOff);
    d.Field("SoundOn", SoundOn);
    d.Field("SoundOff", SoundOff);
    d.Field("mobileTouchSteer", mobileTouchSteer);
    d.Field("mobileTiltSteer", mobileTiltSteer);
    d.Field("levels", levels);
    d.Field("worldFolder", worldFolder);
    d.Field("levelBonus", levelBonus);
    d.Field("coins", coins);
    d.Field("checkPoints", checkPoints);
    d.Field("total", total);
    d.Field("miniMap", miniMap);
    d.Field("planeSpeed", planeSpeed);
    d.Field("tiltInputV", tiltInputV);
    d.Field("tiltInputH", tiltInputH);
    d.Field("isTitleAnimated", isTitleAnimated);
    d.Field("speedSlider", speedSlider);
    d.Field("speedFlyingTxt", speedFlyingTxt);
    d.Field("speedNeedle", speedNeedle);
    d.Field("joyText", joyText);
    d.Field("sliderText", sliderText);
    d.Field("CountInterval", CountInterval);
    d.Field("timer", timer);
    d.Field("sliderSpeedTutorial", sliderSpeedTutorial);
    d.Field("sliderSpeedTutorialDown", sliderSpeedTutorialDown);
    d.Field("ambulaneCutScene", ambulaneCutScene);
    d.Field("aeroPlaneControl", aeroPlaneControl);
    d.Field("CarControl", CarControl);
    d.Field("DescriptionText", DescriptionText);
    d.Field("levelDisc", levelDisc);
    d.Field("btnController", btnController);
    d.Field("rewardedButton", rewardedButton);
    d.Field("firstFlightTutorial", firstFlightTutorial);
    d.Field("waterButton", waterButton);
    d.Field("waterRange", waterRange);
    d.Field("flightTimeText", flightTimeText);
    d.Field("replayButtons", replayButtons);
    d.Field("gameplayAeroplane", gameplayAeroplane);
    d.Field("aeroplaneIndex", aeroplaneIndex);
    d.Field("runwayCollider", runwayCollider);
    d.Field("runwayCollider2", runwayCollider2);
    d.Field("version", version);

    d.Static("levelIndex", levelIndex);
    d.Static("checkPointValue", checkPointValue);
    d.Static("coinsValue", coinsValue);
    d.Static("totalvalue", totalvalue);
    d.Static("isLevelCompleted", isLevelCompleted);
    d.Static("isControlEnable", isControlEnable);
    d.Property("cameraPoint", &Game_Manager::cameraPoint);
    d.Property("counted", &Game_Manager::counted);
    d.Property("startStepDone", &Game_Manager::startStepDone);
    d.Property("levelEnded", &Game_Manager::LevelEnded);

    d.Method("show_airPort_hide_menu", &Game_Manager::show_airPort_hide_menu);
    d.Method("CutSceneDeActive", &Game_Manager::CutSceneDeActive);
    d.Method("enableGamePlayCamera", &Game_Manager::enableGamePlayCamera);
    d.Method("On_Pause", &Game_Manager::On_Pause);
    d.Method("On_Resume", &Game_Manager::On_Resume);
    d.Method("On_Restart", &Game_Manager::On_Restart);
    d.Method("On_Menu", &Game_Manager::On_Menu);
    d.Method("On_complete", &Game_Manager::On_complete);
    d.Method("AddScore", &Game_Manager::AddScore);
    d.Method("On_Fire", &Game_Manager::On_Fire);
    d.Method("On_Failed", &Game_Manager::On_Failed);
    d.Method("On_Next", &Game_Manager::On_Next);
    d.Method("On_FinalMenu", &Game_Manager::On_FinalMenu);
    d.Method("RewardedVideo", &Game_Manager::RewardedVideo);
    d.Method("CoinsRewardGiven", &Game_Manager::CoinsRewardGiven);
    d.Method("On_Replay", &Game_Manager::On_Replay);
    d.Method("setSpeed_gamePlay", &Game_Manager::setSpeed_gamePlay);
    d.Method("set_speedNeedle", &Game_Manager::set_speedNeedle);
    d.Method("speedControlDrag", &Game_Manager::speedControlDrag);
    d.Method("disable_up_down_mobile_control", &Game_Manager::disable_up_down_mobile_control);
    d.Method("enable_up_down_mobile_control", &Game_Manager::enable_up_down_mobile_control);
    d.Method("On_ChangeCamera", &Game_Manager::On_ChangeCamera);
    d.Method("Music", &Game_Manager::Music);
    d.Method("Sound", &Game_Manager::Sound);
    d.Method("ToggleTouchControl", &Game_Manager::ToggleTouchControl);
    d.Method("ToggleTiltControl", &Game_Manager::ToggleTiltControl);
}

}  // namespace tv
