// Headless speed of the flight career: a simulated second (60 frames) of the shipped
// "Game_Play" scene with a real world, flown by the automatic pilot with plane 0. The
// level is opened and its start cut-scene played before timing; when the level ends (its
// complete or failed panel shows, or the plane is wrecked) it is opened again outside the
// timed part. The counter "realtime_factor" is simulated seconds per wall second, and
// "allocs_per_frame" the heap allocations a steady frame makes (the aim is none). Each level
// flies the same five minutes every run, so under callgrind (see Counted.h) the instruction
// count of the timed frames divided by 300 is the cost of a simulated second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Allocations.h"
#include "Counted.h"
#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemorySettingsStore.h"
#include "simulator/AutoPilot.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSimulatedSeconds = 300;

class HeadlessLevel {
  public:
    explicit HeadlessLevel(int level) : level_(level) {}
    ~HeadlessLevel() { AutoPilot::SetEnabled(false); }

    bool Open() {
        engine_.reset();
        Log::SetEcho(false);
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::FirstTime, 1);
        Prefs::SetInt(Keys::MobileControlType, 0);
        Prefs::SetInt(Keys::Level, level_);
        Prefs::SetInt(Keys::Plane, 0);
        PlayerData::currency = 0;
        AutoPilot::SetEnabled(true);
        engine_ = std::make_unique<Engine>();
        if (!engine_->LoadScene("Game_Play")) return false;
        Frames(10 * 60);  // the start cut-scene and the first seconds of flight
        return !Ended();
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) {
            engine_->input().BeginFrame();
            engine_->Step(kFrame);
        }
    }
    const Engine& engine() const { return *engine_; }
    bool Ended() const {
        Game_Manager* gm = Game_Manager::instance();
        if (!gm) return true;
        PlayerManager* player = gm->activePlayer();
        return gm->completePanel->activeInHierarchy() || gm->failedPanel->activeInHierarchy() || !player ||
               player->isDead();
    }

  private:
    int level_;
    std::unique_ptr<Engine> engine_;
};

void BM_HeadlessSimulatedSecondOfALevel(benchmark::State& state) {
    HeadlessLevel level(static_cast<int>(state.range(0)));
    if (!level.Open()) {
        state.SkipWithError("the level did not load or ended during its start");
        return;
    }
    int reopened = 0;
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        std::uint64_t before = bench::AllocationCount();
        {
            bench::Counted counted;
            level.Frames(60);
        }
        allocations += bench::AllocationCount() - before;
        frames += 60;
        if (level.Ended()) {
            state.PauseTiming();
            ++reopened;
            if (!level.Open()) state.SkipWithError("the level did not open again");
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["reopened"] = reopened;
    // The size of the world flown through, for reading the figures.
    state.counters["objects"] = static_cast<double>(level.engine().objectCount());
    if (auto* physics = level.engine().FindSystem<PhysicsWorld>())
        state.counters["colliders"] = physics->colliderCount();
}
// Level 1 (the tutorial on the green airfield), 4 (the town with the landing and the
// parking drive), 8 (the heaviest world to draw), 20 and 30 (the last).
BENCHMARK(BM_HeadlessSimulatedSecondOfALevel)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(20)
    ->Arg(30)
    ->Iterations(kSimulatedSeconds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
