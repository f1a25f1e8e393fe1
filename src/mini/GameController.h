#pragma once
// The mini mode's controller, one per "Game_Mini" scene: the panels and HUD, the player's
// aircraft and its plane type, the run's states (start panel, run, game over, complete),
// pause and resume, the score and its payment into the wallet, the mini-mode progress,
// the level analytics, leaving the scene, and the spawners that fill each land tile as
// the collector passes it (GameControllerSpawn.cpp).
//
// The other behaviours of the scene reach it through `GameController::instance`.

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "mini/Airplane.h"
#include "mini/ContentWindow.h"
#include "platform/Coroutine.h"

namespace tv {

class Image;
class Text;
class Button;

class GameController final : public Singleton<GameController> {
  public:
    enum class state { mainMenu = 0, gameRun = 1, gameOver = 2, gameComplete = 3 };
    static constexpr int kLevels = 20;
    // Where ground units are dropped (just above the land tiles' ground, whose top is at -340,
    // under the aircraft's floor), and the stretch of world each tile passed brings.
    static constexpr float kGroundY = -310;
    static constexpr float kAirStretch = 2048, kGroundStretch = 2024;

    // ---- set in the scene ----
    Ref<SceneObject> GameTab, GameUI, GamePause, GameOver, GameComplete, adloadingpanel, GameLoading,
        handTutorial;
    Ref<Button> PlayBtn;
    Ref<Image> fillBar;
    std::vector<Ref<SceneObject>> Levels;
    Ref<Text> DistanceText, BombsText, HealthText, levelBonus, levelNo;
    Ref<Image> healthImage, health, speed, fireRate;
    std::vector<Ref<SceneObject>> highlighter;
    Ref<SceneObject> bomb, fX_Feather;
    std::vector<Ref<SceneObject>> GroundEnemies, GroundEnemiesJeep, AirEnemies, AirHurdles, AirHurdlesRound,
        Pickups;
    std::vector<Airplane> planeList;

    // ---- run ----
    int score = 0;
    state gameState = state::mainMenu;
    bool initPlay = false;
    bool GameRun = false;
    int BGindex = -1;
    int LandIndex = 0;
    int PlaneIndex = 0;
    Ref<SceneObject> CurrentPlane;
    int levelno = 0;

    int Score() const { return score; }
    // Writing `Score` adds the written amount (it does not replace the score), then shows it.
    void setScore(int amount);

    void Start() override;
    // Keys of a desktop run: B drops a bomb, F fires, Escape pauses and resumes.
    void Update() override;
    // Focus lost (the window or the app in the background) pauses a run.
    void OnApplicationPause(bool paused) override;
    void Describe(Describer& d) override;

    // HUD.
    void UpdateDistance(bool _pulse);
    void UpdateBombs(int _count);
    void UpdateHealth(float _count);

    // The two ends of a run (called by the aircraft).
    void ShowGameOver();
    void ShowGameComplete();

    // Buttons.
    void ChangePlane(int _indx);
    void StartToPlayGame();
    void PauseGame();
    void ResumeGame();
    void ResetGame();
    void MenuGame();
    void NextGame();
    void DropBumb();
    void GunFire();
    void Showmenu();
    void ShowGameControls();

    // The schedule of land tiles (called by the collector once per tile) and its spawners.
    void UpdateBG();
    void AddPickups();
    void AddAirEnemies();
    void AddAirHurdles();
    void AddAirHurdlesRound();
    void AddGroundEnemies();
    void AddGroundEnemiesJeep();

    // The stored level, held to 1..20 (one warning naming the key and the value otherwise).
    static int StoredLevel();
    // The plane data of the aircraft in use; null when it is gone.
    const Airplane* CurrentPlaneData() const;

    // Delayed call, 1 s after Play: the run goes live.
    void Play();

  private:
    void ShowMenu();
    void ShowSpecification();
    Coroutine PanelCoroutine(int i);
    Coroutine LoadingScene(std::string SceneName);
    SceneObject* CreatePlane(Vector3 at);
    void ButtonSound();
    void HideRectBanner();
    // One copy of a random template of `list` at (x, y); an empty list logs once and adds nothing.
    void Spawn(const std::vector<Ref<SceneObject>>& list, const char* listName, float x, float y);
    // The camera's x, when the scene has the mini camera.
    static bool ViewX(float& x);
    // The live stretch of the level and of what was spawned.
    ContentWindow window_;
    // Scaled time still owed to a Play that a pause cancelled; negative when none is owed.
    float playLeft_ = -1;
    bool paused_ = false;
    double playDue_ = 0;
    std::vector<std::string> reportedEmpty_;
};

TV_ENUM_NAMES(GameController::state, "mainMenu", "gameRun", "gameOver", "gameComplete");

}  // namespace tv
