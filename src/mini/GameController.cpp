/*
 * Runs one mini mode level from start panel to result. Start reads the stored level, creates the
 * aircraft and hands the level to the content window; StartToPlayGame then moves gameState to
 * gameRun, and Play sets GameRun after a delay. Update feeds the camera position to the window and
 * turns keys into pause, bomb and fire. Pausing keeps gameState at gameRun and is tracked by
 * paused_, the time scale and playLeft_, which together let ResumeGame pick up an unfinished
 * start. Results and pauses go through PanelCoroutine, scene changes through LoadingScene or a
 * direct load.
 */
#include "mini/GameController.h"

#include <algorithm>

#include "foundation/LevelRecords.h"
#include "foundation/PlayerData.h"
#include "foundation/SceneFlow.h"
#include "foundation/StoredKeys.h"
#include "mini/AudioController.h"
#include "mini/BulletPool.h"
#include "mini/CameraFollow2D.h"
#include "mini/MiniAutopilot.h"
#include "mini/PlayerController.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AnalyticsCatalogue.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

TV_COMPONENT(GameController);

namespace {
// Nearly still but above zero: at this scale one second of game time takes 100000 real seconds.
constexpr float kPauseTimeScale = 0.00001f;
constexpr float kPlayDelay = 1.0f;

// The reference must be set, as it is used without a test; callers with an optional object check
// it first.
void Show(const Ref<SceneObject>& o, bool on) {
    o->SetActive(on);
}

// Whole values print without a fraction ("10", "7.5").
std::string NumberText(float v) {
    return fmt::format("{}", v);
}
}  // namespace

void GameController::Describe(Describer& d) {
    Singleton<GameController>::Describe(d);
    d.Field("GameTab", GameTab);
    d.Field("GameUI", GameUI);
    d.Field("GamePause", GamePause);
    d.Field("GameOver", GameOver);
    d.Field("GameComplete", GameComplete);
    d.Field("adloadingpanel", adloadingpanel);
    d.Field("GameLoading", GameLoading);
    d.Field("handTutorial", handTutorial);
    d.Field("PlayBtn", PlayBtn);
    d.Field("fillBar", fillBar);
    d.Field("Levels", Levels);
    d.Field("DistanceText", DistanceText);
    d.Field("BombsText", BombsText);
    d.Field("HealthText", HealthText);
    d.Field("levelBonus", levelBonus);
    // levelNo is the text label and levelno, further down, the number; the names differ only in
    // case.
    d.Field("levelNo", levelNo);
    d.Field("healthImage", healthImage);
    d.Field("health", health);
    d.Field("speed", speed);
    d.Field("fireRate", fireRate);
    d.Field("highlighter", highlighter);
    d.Field("bomb", bomb);
    d.Field("fX_Feather", fX_Feather);
    d.Field("GroundEnemies", GroundEnemies);
    d.Field("GroundEnemiesJeep", GroundEnemiesJeep);
    d.Field("AirEnemies", AirEnemies);
    d.Field("AirHurdles", AirHurdles);
    d.Field("AirHurdlesRound", AirHurdlesRound);
    d.Field("Pickups", Pickups);
    d.Field("planeList", planeList);
    d.Field("score", score);
    d.Field("gameState", gameState);
    d.Field("initPlay", initPlay);
    d.Field("GameRun", GameRun);
    d.Field("BGindex", BGindex);
    d.Field("LandIndex", LandIndex);
    d.Field("PlaneIndex", PlaneIndex);
    d.Field("CurrentPlane", CurrentPlane);
    d.Field("levelno", levelno);
    d.Property("Score", &GameController::Score);
    d.Method("setScore", &GameController::setScore);
    d.Method("UpdateDistance", &GameController::UpdateDistance);
    d.Method("UpdateBombs", &GameController::UpdateBombs);
    d.Method("UpdateHealth", &GameController::UpdateHealth);
    d.Method("ShowGameOver", &GameController::ShowGameOver);
    d.Method("ShowGameComplete", &GameController::ShowGameComplete);
    d.Method("ChangePlane", &GameController::ChangePlane);
    d.Method("StartToPlayGame", &GameController::StartToPlayGame);
    d.Method("PauseGame", &GameController::PauseGame);
    d.Method("ResumeGame", &GameController::ResumeGame);
    d.Method("ResetGame", &GameController::ResetGame);
    d.Method("MenuGame", &GameController::MenuGame);
    d.Method("NextGame", &GameController::NextGame);
    d.Method("DropBumb", &GameController::DropBumb);
    d.Method("GunFire", &GameController::GunFire);
    d.Method("Showmenu", &GameController::Showmenu);
    d.Method("ShowGameControls", &GameController::ShowGameControls);
    d.Method("UpdateBG", &GameController::UpdateBG);
    d.Method("Play", &GameController::Play);
}

// Clamps what it returns and leaves the stored value alone: a stored 0 is played as level 1,
// anything above kLevels as kLevels.
int GameController::StoredLevel() {
    int stored = Prefs::GetInt(Keys::LevelMiniMode);
    int level = std::clamp(stored, 1, kLevels);
    if (level != stored)
        Log::Warningf("Stored \"{}\" is {}, outside 1..{}; level {} is played.", Keys::LevelMiniMode, stored,
                      kLevels, level);
    return level;
}

// Points into the live aircraft's own component, not into planeList, so the result must not be
// kept past that aircraft. Null when there is no aircraft or it has no PlayerController.
const Airplane* GameController::CurrentPlaneData() const {
    SceneObject* plane = CurrentPlane.get();
    auto* pc = plane ? plane->GetComponent<PlayerController>() : nullptr;
    return pc ? &pc->airplane : nullptr;
}

// ---- start ----

void GameController::Start() {
    // ResetGame can leave the time scale at the pause value when it reloads the scene, so it is
    // put back here.
    Time::setTimeScale(1);
    Engine::Current().System<MiniAutopilot>();  // F8 hands the aircraft to it
    Engine::Current().System<BulletPool>();     // the gun's bullets are used again
    levelno = StoredLevel();                    // read once, so a bad value is reported once
    // Needs levelno, which it uses as an index into Levels.
    ShowMenu();
    // The listener holds a reference and tests it, so a click after the controller is gone does
    // nothing.
    PlayBtn->onClick.AddListener([self = Ref<GameController>(this)] {
        if (self) self->StartToPlayGame();
    });
    AnalyticsCatalogue::MiniLevelStart(levelno);
}

// On false x is left unset, so callers read it only inside the condition that tested the result.
bool GameController::ViewX(float& x) {
    CameraFollow2D* cam = CameraFollow2D::instance.get();
    if (!cam) return false;
    x = cam->transform().position().x;
    return true;
}

void GameController::Update() {
    // Comes before the state test, so the window follows the camera in the menu and after the run
    // as well.
    if (float x; ViewX(x)) window_.Follow(x);
    if (gameState != state::gameRun) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (!paused_)
            PauseGame();
        else if (GamePause->activeSelf())  // not during the ad break before the panel
            ResumeGame();
        // Leaves at once, so bomb and fire keys pressed in the same frame as Escape are ignored.
        return;
    }
    if (paused_) return;
    if (Input::GetKeyDown(KeyCode::B)) DropBumb();
    if (Input::GetKeyDown(KeyCode::F)) GunFire();
}

void GameController::OnApplicationPause(bool pausedNow) {
    // Acts only on going to the background; coming back does not resume, the player does that from
    // the pause card.
    if (pausedNow && gameState == state::gameRun && !paused_) PauseGame();
}

SceneObject* GameController::CreatePlane(Vector3 at) {
    const Airplane& p = planeList.at(static_cast<size_t>(PlaneIndex));
    SceneObject* copy = Instantiate(*p.GO, at, Quaternion::identity());
    // Set after the copy exists, so code the copy runs while being created still sees the previous
    // aircraft here.
    CurrentPlane = copy;
    if (CameraFollow2D* cam = CameraFollow2D::instance.get()) cam->target = &copy->transform();
    return copy;
}

void GameController::ShowMenu() {
    CreatePlane({0, 0, 0});
    // Levels count from 1 and the list from 0: level 1 is Levels[0].
    const Ref<SceneObject>& level = Levels.at(static_cast<size_t>(levelno - 1));
    // Held before it is shown, so objects beyond the window are already inactive when the level
    // becomes active.
    if (float x; level && ViewX(x)) window_.Hold(*level, x);
    Show(level, true);
    // The other levels never show in this scene load: they go at the end of the frame, so
    // no frame walks their objects.
    for (size_t i = 0; i < Levels.size(); ++i)
        if (i != static_cast<size_t>(levelno - 1))
            if (SceneObject* other = Levels[i].get()) Destroy(other);
    levelNo->text = "Level : " + std::to_string(levelno);
    Show(GameTab, true);
    ShowSpecification();
    UpdateDistance(false);
    LandIndex = Random::Range(0, 4);
}

void GameController::ShowSpecification() {
    const Airplane& p = planeList.at(static_cast<size_t>(PlaneIndex));
    // The bars have fixed full marks: maxHealth 25 fills half of the health bar, speed 1000 all of
    // the speed bar. shootRate is used as the fill directly.
    health->setFillAmount(p.maxHealth / 50.0f);
    speed->setFillAmount(p.speed / 1000.0f);
    fireRate->setFillAmount(p.shootRate);
    for (auto& h : highlighter) Show(h, false);
    Show(highlighter.at(static_cast<size_t>(PlaneIndex)), true);
}

// ---- HUD ----

void GameController::setScore(int amount) {
    score += amount;
    UpdateDistance(false);
}

// Shows the score; the argument is ignored.
void GameController::UpdateDistance(bool) {
    DistanceText->text = std::to_string(score);
}

void GameController::UpdateBombs(int _count) {
    BombsText->text = std::to_string(_count);
}

void GameController::UpdateHealth(float _count) {
    HealthText->text = NumberText(_count);
    // The bar is a share of the current aircraft's ceiling: 15 of 60 fills a quarter. Without an
    // aircraft the text changes and the bar stays.
    if (const Airplane* p = CurrentPlaneData()) healthImage->setFillAmount(_count / p->maxHealth);
}

// ---- the run ----

void GameController::StartToPlayGame() {
    // Lets one start through per scene load: initPlay stays set, so a second click, or a click
    // after Showmenu has put the state back, is ignored.
    if (gameState != state::mainMenu || GameRun || initPlay) return;
    gameState = state::gameRun;
    ShowGameControls();
    Invoke("Play", kPlayDelay);
    // Remembers when Play is due, because PauseGame needs the time left and IsInvoking only tells
    // it that a call is pending.
    playDue_ = Engine::Current().time() + kPlayDelay;
    initPlay = true;
    ButtonSound();
    Show(handTutorial, true);
}

void GameController::Play() {
    // Play can also be called directly; dropping the pending call keeps it from running a second
    // time.
    CancelInvoke("Play");
    // Negative means no wait is left over, so ResumeGame schedules nothing.
    playLeft_ = -1;
    if (SceneObject* plane = CurrentPlane.get())
        if (auto* source = plane->GetComponent<AudioSource>()) source->mute = false;
    GameRun = true;
}

void GameController::ShowGameOver() {
    // Leaving gameRun also stops the key handling in Update and the pause in OnApplicationPause.
    gameState = state::gameOver;
    Show(GameUI, false);
    Show(adloadingpanel, true);
    AnalyticsCatalogue::MiniLevelFail(levelno);
    StartCoroutine(PanelCoroutine(3));
}

void GameController::ShowGameComplete() {
    gameState = state::gameComplete;
    Show(GameUI, false);
    Show(adloadingpanel, true);
    levelBonus->text = std::to_string(score);
    // Every call pays the score out again, so this method must run once per completed level.
    PlayerData::AddCurrency(score);
    int level = Prefs::GetInt(Keys::LevelMiniMode);
    LevelRecords::Record(LevelRecords::Mode::Mini, level, score);
    int unlocked = Prefs::GetInt(Keys::UnlockLevelsMiniMode);
    // Opens the next level only when the newest open one was completed: with 4 open, finishing 4
    // opens 5, while replaying 2 changes nothing. The count stops at kLevels.
    if (level >= unlocked && unlocked < kLevels) Prefs::SetInt(Keys::UnlockLevelsMiniMode, unlocked + 1);
    AnalyticsCatalogue::MiniLevelComplete(levelno);
    StartCoroutine(PanelCoroutine(2));
}

// Callers pass 1 for pause, 2 for a completed level and 3 for game over, which are the places of
// those panels in the list below, counted from 0.
Coroutine GameController::PanelCoroutine(int i) {
    return SceneFlow::LevelAdBreak(Ref<Behaviour>(this), i, kPauseTimeScale,
                                   {adloadingpanel, GamePause, GameComplete, GameOver});
}

Coroutine GameController::LoadingScene(std::string SceneName) {
    // The callback copies the fillBar reference, so it does not reach through this controller.
    return SceneFlow::LevelLoading(std::move(SceneName), [bar = fillBar](float p) { bar->setFillAmount(p); });
}

// ---- buttons ----

void GameController::ChangePlane(int _indx) {
    ButtonSound();
    Vector3 at;
    if (SceneObject* old = CurrentPlane.get()) {
        at = old->transform().position();
        Destroy(old);
    }
    const Airplane& chosen = planeList.at(static_cast<size_t>(_indx));
    // Must precede CreatePlane and ShowSpecification, which both read PlaneIndex.
    PlaneIndex = _indx;
    SceneObject* copy = CreatePlane(at);
    if (auto* pc = copy->GetComponent<PlayerController>()) {
        pc->airplane = chosen;
        // The copy filled the health bar while the old aircraft was still the current one,
        // against the old plane's ceiling.
        UpdateHealth(pc->Health);
    }
    ShowSpecification();
}

// Paused 0.4 seconds into the one second start delay, playLeft_ becomes 0.6, and ResumeGame waits
// that long before Play. Once the run is live nothing is pending and playLeft_ stays negative.
void GameController::PauseGame() {
    // A pause before the run went live keeps what is left of the wait, so resuming goes live.
    if (IsInvoking("Play"))
        playLeft_ = static_cast<float>(std::max(0.0, playDue_ - Engine::Current().time()));
    paused_ = true;
    Time::setTimeScale(kPauseTimeScale);
    Show(GameUI, false);
    Show(adloadingpanel, true);
    ButtonSound();
    StartCoroutine(PanelCoroutine(1));
}

void GameController::ResumeGame() {
    paused_ = false;
    Time::setTimeScale(1);
    Show(GamePause, false);
    Show(GameUI, true);
    ButtonSound();
    HideRectBanner();
    if (playLeft_ >= 0 && !GameRun) {
        // The call from before the pause may still be pending; without this Play would be
        // scheduled twice.
        CancelInvoke("Play");
        Invoke("Play", playLeft_);
        // Renewed so that another pause during the remaining wait measures from the new due time.
        playDue_ = Engine::Current().time() + playLeft_;
        playLeft_ = -1;
    }
}

void GameController::ResetGame() {
    // RESTART on the pause card comes here too: the card goes, and the run stays held
    // while the level loads again.
    Show(GamePause, false);
    Show(GameOver, false);
    Show(GameComplete, false);
    Show(GameLoading, true);
    ButtonSound();
    StartCoroutine(LoadingScene("Game_Mini"));
    HideRectBanner();
}

void GameController::MenuGame() {
    // Unlike ResetGame, this does not leave the time scale for this controller's Start to restore.
    Time::setTimeScale(1);
    Show(GamePause, false);
    Show(GameOver, false);
    Show(GameComplete, false);
    Show(GameLoading, true);
    ButtonSound();
    StartCoroutine(LoadingScene("Menu"));
    HideRectBanner();
}

void GameController::NextGame() {
    Time::setTimeScale(1);
    Show(GameComplete, false);
    Show(GameLoading, true);
    ButtonSound();
    int level = Prefs::GetInt(Keys::LevelMiniMode);
    // Stored before the scene loads again, since the new Start reads its level from there. On the
    // last level the number stays and that level is played again.
    if (level < kLevels) Prefs::SetInt(Keys::LevelMiniMode, level + 1);
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName());
    HideRectBanner();
}

// Without an aircraft or its PlayerController nothing happens, and no click is heard either.
void GameController::DropBumb() {
    SceneObject* plane = CurrentPlane.get();
    auto* pc = plane ? plane->GetComponent<PlayerController>() : nullptr;
    if (!pc) return;
    pc->Bomb();
    ButtonSound();
}

void GameController::GunFire() {
    SceneObject* plane = CurrentPlane.get();
    auto* pc = plane ? plane->GetComponent<PlayerController>() : nullptr;
    if (!pc) return;
    pc->Fire();
    // The click sounds after the call whether or not a shot came of it.
    ButtonSound();
}

// Changes state and panels only; unlike ShowMenu it creates no aircraft and prepares no level.
void GameController::Showmenu() {
    gameState = state::mainMenu;
    Show(GameUI, false);
    Show(GameOver, false);
}

void GameController::ShowGameControls() {
    Show(GameTab, false);
    Show(GameUI, true);
    Show(GameOver, false);
}

void GameController::ButtonSound() {
    // Without an AudioController in the scene the buttons work silently.
    if (AudioController* audio = AudioController::instance.get()) audio->ButtonAFX();
}

void GameController::HideRectBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideRectBanner();
}

}  // namespace tv
