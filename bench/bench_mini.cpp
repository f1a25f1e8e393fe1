// Cost of the mini mode on its densest level (20), flown by the automatic pilot as the
// content test flies it, in the game's logical frames of 1/60 s:
// - headless, one simulated second (60 frames); the counter "x_real_time" is how many times
//   faster than real time the second runs (the target is 6000 or more). Every run flies the
//   same ten minutes, so under callgrind (see Counted.h) the instruction count divided by
//   600 is the cost of a simulated second;
// - in a window of 1280×720, one frame drawn and finished (glFinish, no swap, so the
//   display's rate does not count); counters "mean_ms" and "p99_ms" (the target p99 is
//   16.7 ms). Needs a display (Xvfb will do); without one it is skipped.
// A run that ends (a crash or the finish) is loaded again outside the timing.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Allocations.h"
#include "Counted.h"
#include "FrameTimes.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "mini/GameController.h"
#include "mini/MiniAutopilot.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesASecond = 60;
constexpr int kSimulatedSeconds = 600;
constexpr int kDensest = 20;

// A run of the level with the autopilot flying, live (past the second before it goes live).
struct MiniRun {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowHost> host;
    std::string error;

    explicit MiniRun(bool windowed) {
        Log::SetEcho(false);
        EngineConfig cfg;
        cfg.headless = !windowed;
        engine = std::make_unique<Engine>(cfg);
        if (windowed) {
            host = std::make_unique<WindowHost>();
            if (!host->Open(*engine, error)) {
                host.reset();
                return;
            }
            ConnectInterface(*engine);
        }
        Restart();
    }
    ~MiniRun() {
        host.reset();
        engine.reset();
    }
    bool ok() const { return error.empty(); }

    void Restart() {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt("LevelMiniMode", kDensest);
        engine->LoadScene("Game_Mini");
        for (int i = 0; i < 2; ++i) Frame();
        engine->System<MiniAutopilot>().SetOn(true);
        GameController::instance->StartToPlayGame();
        for (int i = 0; i < kFramesASecond * 6 / 5; ++i) Frame();  // 1.2 s, past the start
    }
    bool live() const {
        return GameController::instance &&
               GameController::instance->gameState == GameController::state::gameRun;
    }
    // In the window the step draws the frame; it is not swapped (the swap waits for the display).
    void Frame() {
        engine->Step(kFrame);
        engine->input().BeginFrame();
    }
};

void BM_MiniSimulatedSecondOfLevel20(benchmark::State& state) {
    MiniRun run(false);
    double seconds = 0;
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        if (!run.live()) {
            state.PauseTiming();
            run.Restart();
            state.ResumeTiming();
        }
        std::uint64_t before = bench::AllocationCount();
        {
            bench::Counted counted;
            for (int i = 0; i < kFramesASecond; ++i) run.Frame();
        }
        allocations += bench::AllocationCount() - before;
        frames += kFramesASecond;
        seconds += 1;
    }
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    // Heap allocations a steady frame makes (the aim is none).
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_MiniSimulatedSecondOfLevel20)->Iterations(kSimulatedSeconds)->Unit(benchmark::kMillisecond);

void BM_MiniWindowedFrameOfLevel20(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("skipped: no DISPLAY (start Xvfb and set DISPLAY to measure drawing)");
        return;
    }
    MiniRun run(true);
    if (!run.ok()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::vector<double> ms;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        if (!run.live()) {
            state.PauseTiming();
            run.Restart();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t a0 = bench::AllocationCount();
        run.Frame();
        allocations += bench::AllocationCount() - a0;
        glFinish();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    bench::ReportFrameTimes(state, ms);
    // Heap allocations of the game and engine in a frame (the GL driver's own aside).
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<size_t>(ms.size(), 1));
}
BENCHMARK(BM_MiniWindowedFrameOfLevel20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace tv
