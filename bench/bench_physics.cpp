// Cost of one physics step (0.02 s): one flying body over a height-field terrain, and two
// hundred bodies jostling on it. Also one downward ray, as the flight model casts each step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace {

using namespace tv;

// Rolling hills, 2 km square, 257 samples a side, up to 60 m high.
void AddTerrain(Engine& engine) {
    constexpr int n = 257;
    std::vector<float> heights;
    heights.reserve(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights.push_back(0.5f + 0.25f * std::sin(static_cast<float>(x) * 0.07f) *
                                         std::cos(static_cast<float>(z) * 0.05f));
    SceneObject* o = engine.CreateObject("Terrain");
    o->transform().setPosition({-1000, 0, -1000});
    auto* t = o->AddComponent<TerrainCollider>();
    t->size = {2000, 60, 2000};
    t->SetHeights(n, n, std::move(heights));
}

void BM_StepOneBodyOverTerrain(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();
    AddTerrain(engine);
    SceneObject* plane = engine.CreateObject("Plane");
    plane->transform().setPosition({0, 150, -900});
    plane->AddComponent<BoxCollider>()->size = {10, 2, 8};
    auto* rb = plane->AddComponent<Rigidbody>();
    rb->mass = 1000;
    rb->setVelocity({0, 0, 60});
    rb->useGravity = false;
    long long steps = 0;
    for (auto _ : state) {
        rb->AddForce({0, 0, 1000});
        world.FixedStep(0.02f);
        if (++steps % 1000 == 0) plane->transform().setPosition({0, 150, -900});  // stay over the terrain
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepOneBodyOverTerrain);

// The same body touching down: it slides along the hills, so the terrain's triangles are tested.
void BM_StepOneBodySlidingOnTerrain(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();
    AddTerrain(engine);
    SceneObject* plane = engine.CreateObject("Plane");
    plane->transform().setPosition({0, 50, -900});
    plane->AddComponent<BoxCollider>()->size = {10, 2, 8};
    auto* rb = plane->AddComponent<Rigidbody>();
    rb->mass = 1000;
    for (int i = 0; i < 200; ++i) world.FixedStep(0.02f);  // land
    long long steps = 0;
    for (auto _ : state) {
        rb->AddForce({0, 0, 20000});
        world.FixedStep(0.02f);
        if (++steps % 1000 == 0) {
            plane->transform().setPosition({0, 50, -900});
            rb->setVelocity({});
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepOneBodySlidingOnTerrain);

void BM_StepTwoHundredBodiesOnTerrain(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();
    AddTerrain(engine);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = engine.CreateObject("Crate");
        float x = static_cast<float>(i % 20) * 1.5f, z = static_cast<float>(i / 20) * 1.5f;
        o->transform().setPosition({x, 40 + static_cast<float>(i % 3), z});
        if (i % 2)
            o->AddComponent<BoxCollider>();
        else
            o->AddComponent<SphereCollider>();
        bodies.push_back(o->AddComponent<Rigidbody>());
        bodies.back()->drag = 1;  // keeps the jostling below from building up speed
    }
    for (int i = 0; i < 200; ++i) world.FixedStep(0.02f);  // land and settle into a heap
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> push(-0.2f, 0.2f);
    for (auto _ : state) {
        // Keep every body awake and touching its neighbours: the costly case.
        for (Rigidbody* rb : bodies)
            rb->AddForce({push(rng), push(rng), push(rng)}, ForceMode::VelocityChange);
        world.FixedStep(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepTwoHundredBodiesOnTerrain);

void BM_RaycastDownToTerrain(benchmark::State& state) {
    Engine engine;
    engine.System<PhysicsWorld>();
    AddTerrain(engine);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 900 ? -900 : x + 3.7f;
        benchmark::DoNotOptimize(Physics::Raycast({x, 200, x * 0.5f}, Vector3::down(), hit));
    }
}
BENCHMARK(BM_RaycastDownToTerrain);

}  // namespace
