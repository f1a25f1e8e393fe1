// Cost of flying a plane: one physics step of a plane at cruise (its input, the flight
// model and the physics world), and the flight model's Move on its own, with a count of
// the heap allocations each makes (the flight model must make none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Allocations.h"
#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/MemorySettingsStore.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {
namespace {

struct CruisingPlane {
    Engine engine;
    AeroplaneController* plane = nullptr;

    explicit CruisingPlane(const char* templateName) {
        Log::SetEcho(false);
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::MobileControlType, 1);
        CrossPlatformInputManager::activeInput().Clear();
        Json scene = Json::parse(R"({"objects": [
            {"name": "Ground", "position": [0, -100, 0], "components": [{"type": "BoxCollider", "size": [6000, 200, 6000]}]},
            {"name": "runway", "position": [0, 0, 300]},
            {"template": ")" + std::string(templateName) +
                                 R"(", "position": [0, 2, 0]}]})");
        if (!engine.LoadSceneFromJson("BenchFlight", scene)) return;
        plane = engine.FindObjectOfType<AeroplaneController>();
        CrossPlatformInputManager::SetAxis("Vertical", 1.0f);
        for (int i = 0; i < 25 * 50; ++i) Step();  // take off and climb to cruise
    }
    void Step() {
        engine.input().BeginFrame();
        engine.Step(0.02);
    }
};

void BM_PhysicsStepOfAFlownPlane(benchmark::State& state) {
    CruisingPlane cruise("Aeroplane2");
    if (!cruise.plane) {
        state.SkipWithError("the plane template did not load");
        return;
    }
    long long before = static_cast<long long>(tv::bench::AllocationCount());
    for (auto _ : state) cruise.Step();
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(static_cast<long long>(tv::bench::AllocationCount()) - before),
                           benchmark::Counter::kAvgIterations);
    state.counters["speed"] = cruise.plane->Speed();
}
BENCHMARK(BM_PhysicsStepOfAFlownPlane);

void BM_MoveAlone(benchmark::State& state) {
    CruisingPlane cruise("Aeroplane2");
    if (!cruise.plane) {
        state.SkipWithError("the plane template did not load");
        return;
    }
    long long before = static_cast<long long>(tv::bench::AllocationCount());
    for (auto _ : state) cruise.plane->Move(0.2f, -0.1f, 0.0f, 1.0f, false);
    long long made = static_cast<long long>(tv::bench::AllocationCount()) - before;
    state.counters["allocs_per_move"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) state.SkipWithError("Move allocated on the heap");
}
BENCHMARK(BM_MoveAlone);

}  // namespace
}  // namespace tv

namespace tv {
namespace {
// The same step with the flight behaviours switched off (the engine, physics, sound
// sources and animators still run): what the platform costs and allocates on its own.
void BM_PhysicsStepWithoutFlightCode(benchmark::State& state) {
    CruisingPlane cruise("Aeroplane2");
    if (!cruise.plane) {
        state.SkipWithError("the plane template did not load");
        return;
    }
    static const std::vector<std::string> flight = {
        "AeroplaneController", "AeroplaneUserControl4Axis",  "AeroplaneAudio",
        "LandingGear",         "AeroplanePropellerAnimator", "AeroplaneControlSurfaceAnimator"};
    for (Behaviour* b : cruise.plane->object().GetComponentsInChildren<Behaviour>())
        if (std::find(flight.begin(), flight.end(), b->TypeName()) != flight.end()) b->setEnabled(false);
    long long before = static_cast<long long>(tv::bench::AllocationCount());
    for (auto _ : state) cruise.Step();
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(static_cast<long long>(tv::bench::AllocationCount()) - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepWithoutFlightCode);
}  // namespace
}  // namespace tv
