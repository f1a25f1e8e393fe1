// The mini mode's schedule: each land tile the collector removes brings the content of the
// next stretch of world, drawn by the land type of this scene load.

#include <algorithm>

#include "mini/GameController.h"
#include "platform/Log.h"

namespace tv {

namespace {
// Rolled twice per tile, so a tile brings 0.7 pickups on average, and none about 42% of the time
// (0.65 × 0.65).
constexpr float kPickupChance = 0.35f;
constexpr float kSpawnChance = 0.5f;

// What a land type adds per tile: three tries at its air spawner, one at its ground spawner.
struct LandContent {
    void (GameController::*air)();
    void (GameController::*ground)();
};
// Indexed by land type, so the order of the rows matters. The last row has no spawners, and
// UpdateBG tests for null before each call, which leaves that land with pickups only.
constexpr LandContent kLands[] = {
    {&GameController::AddAirEnemies, &GameController::AddGroundEnemies},
    {&GameController::AddAirHurdles, &GameController::AddGroundEnemiesJeep},
    {&GameController::AddAirHurdlesRound, &GameController::AddGroundEnemies},
    {nullptr, nullptr},
};
}  // namespace

void GameController::UpdateBG() {
    // Counted even while no run is live, because the spawners place content by this index and it
    // must keep step with the tiles passed. It starts at -1, so the first call fills stretch 0.
    BGindex += 1;
    if (!GameRun) return;
    for (int i = 0; i < 2; ++i)
        if (Random::value() < kPickupChance) AddPickups();
    if (levelno == 1) return;  // level 1 gets pickups only
    // The bound 3 is the last row of kLands and has to move with the table.
    const LandContent& land = kLands[std::clamp(LandIndex, 0, 3)];
    for (int i = 0; i < 3; ++i)
        if (Random::value() < kSpawnChance && land.air) (this->*land.air)();
    if (Random::value() < kSpawnChance && land.ground) (this->*land.ground)();
}

void GameController::Spawn(const std::vector<Ref<SceneObject>>& list, const char* listName, float x,
                           float y) {
    if (list.empty()) {
        // Remembered by list name, so a list that stays empty logs on its first draw and is
        // skipped quietly afterwards.
        if (std::find(reportedEmpty_.begin(), reportedEmpty_.end(), listName) == reportedEmpty_.end()) {
            reportedEmpty_.push_back(listName);
            Log::Errorf(
                "GameController on \"{}\": the spawn list {} is empty; land type {} goes on without it.",
                transform().Path(), listName, LandIndex);
        }
        return;
    }
    // The emptiness check above must come first: the draw needs at least one valid index.
    const Ref<SceneObject>& pick = list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
    window_.Track(Instantiate(*pick, {x, y, 0}, Quaternion::identity()));
}

void GameController::AddPickups() {
    // At index 2 this gives 4096 plus up to 500. Each call draws its own offset, so two pickups of
    // one tile may land close together.
    float x = static_cast<float>(BGindex) * kAirStretch + Random::Range(0.0f, 500.0f);
    Spawn(Pickups, "Pickups", x, 0);
}

void GameController::AddAirEnemies() {
    float x = static_cast<float>(BGindex) * kAirStretch + Random::Range(0.0f, 800.0f);
    float y = Random::Range(20.0f, 600.0f);
    Spawn(AirEnemies, "AirEnemies", x, y);
}

void GameController::AddAirHurdles() {
    float x = static_cast<float>(BGindex) * kAirStretch + Random::Range(50.0f, 600.0f);
    float y = Random::Range(0.0f, 30.0f);
    Spawn(AirHurdles, "AirHurdles", x, y);
}

void GameController::AddAirHurdlesRound() {
    float x = static_cast<float>(BGindex) * kAirStretch + Random::Range(50.0f, 600.0f);
    float y = Random::Range(0.0f, 30.0f);
    Spawn(AirHurdlesRound, "AirHurdlesRound", x, y);
}

void GameController::AddGroundEnemies() {
    // Ground units step by 2024, not 2048: at index 10 their stretch starts at 20240, which is 240
    // left of the air content's.
    float x = static_cast<float>(BGindex) * kGroundStretch + Random::Range(0.0f, 800.0f);
    Spawn(GroundEnemies, "GroundEnemies", x, kGroundY);
}

void GameController::AddGroundEnemiesJeep() {
    float x = static_cast<float>(BGindex) * kGroundStretch + Random::Range(0.0f, 800.0f);
    Spawn(GroundEnemiesJeep, "GroundEnemiesJeep", x, kGroundY);
}

}  // namespace tv
