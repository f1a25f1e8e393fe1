// Cost of the mini mode: one simulated second (50 frames of 0.02 s) of the densest level,
// headless, with the run live and the aircraft flying on. The counter "x_real_time" is how
// many times faster than real time the second runs (the target is 5000 or more).
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/PlayerData.h"
#include "mini/GameController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Button.h"

namespace tv {
namespace {

std::unique_ptr<Engine> LiveLevel(int level) {
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    Prefs::SetInt("LevelMiniMode", level);
    auto engine = std::make_unique<Engine>();
    engine->LoadScene("Game_Mini");
    for (int i = 0; i < 2; ++i) engine->Step(0.02);
    GameController::instance->StartToPlayGame();
    for (int i = 0; i < 60; ++i) engine->Step(0.02);
    return engine;
}

void BM_MiniSimulatedSecondOfLevel20(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<Engine> engine = LiveLevel(20);
    double seconds = 0;
    for (auto _ : state) {
        if (GameController::instance->gameState != GameController::state::gameRun) {
            state.PauseTiming();
            engine.reset();
            engine = LiveLevel(20);
            state.ResumeTiming();
        }
        for (int i = 0; i < 50; ++i) engine->Step(0.02);
        seconds += 1;
    }
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MiniSimulatedSecondOfLevel20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
