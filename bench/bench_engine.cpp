// Costs of the engine's basic operations.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

// Times an Engine in five ways: stepping a thousand idle behaviours, firing a delayed call,
// resuming a waiting coroutine, copying an object tree and loading a scene from disk. The
// benchmarks build their own Engine and drive it with steps of 1/60 s, apart from the loading one,
// which takes no steps. BenchBehaviour is the shared payload: the names it describes are those
// that Invoke and the scene file use to reach its method and fields.
class BenchBehaviour : public Behaviour {
  public:
    int hits = 0;
    Ref<SceneObject> other;
    void Update() override {}
    void Tick() { ++hits; }
    void Describe(Describer& d) override {
        d.Field("hits", hits);
        d.Field("other", other);
        d.Method("Tick", &BenchBehaviour::Tick);
    }
};
TV_COMPONENT(BenchBehaviour);
// The benchmark binary links its own object files whole, so its type may register at start.
[[maybe_unused]] static const bool kBenchTypeRegistered = TV_REGISTER_TYPE(BenchBehaviour);

static void BM_FrameWith1000Behaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.CreateObject("b")->AddComponent<BenchBehaviour>();
    // Step once untimed, so that work done just on an object's first frame stays out of the
    // figure.
    engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_FrameWith1000Behaviours);

static void BM_DelayedCallScheduledAndFired(benchmark::State& state) {
    Engine engine;
    auto* b = engine.CreateObject("b")->AddComponent<BenchBehaviour>();
    engine.Step(1.0 / 60.0);
    for (auto _ : state) {
        b->Invoke("Tick", 0.0f);
        engine.Step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(b->hits);
}
BENCHMARK(BM_DelayedCallScheduledAndFired);

// Holds the caller's wait object by reference and awaits the same one on each loop, so it must
// outlive the last resume.
static Coroutine Waiter(WaitForSeconds& w) {
    for (;;) co_await w;
}

static void BM_TimedSequenceWait(benchmark::State& state) {
    Engine engine;
    auto* b = engine.CreateObject("b")->AddComponent<BenchBehaviour>();
    WaitForSeconds w{0.0f};
    b->StartCoroutine(Waiter(w));
    for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_TimedSequenceWait);

static void BM_Copy50ObjectTemplate(benchmark::State& state) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Template");
    Transform* parent = &root->transform();
    for (int i = 0; i < 49; ++i) {
        SceneObject* o = engine.CreateObject("part", parent);
        o->AddComponent<BenchBehaviour>()->other = root;
        // Parts 6, 13, 20 and so on become the next parent, which gives seven nested levels of
        // seven parts.
        if (i % 7 == 6) parent = &o->transform();
    }
    root->SetActive(false);
    for (auto _ : state) {
        SceneObject* copy = engine.Instantiate(*root);
        state.PauseTiming();
        engine.Destroy(copy);
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Copy50ObjectTemplate);

static void BM_Load2000ObjectScene(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "tolvara-bench";
    std::filesystem::create_directories(dir / "scenes");
    Json objects = Json::array();
    // 200 roots with nine children each make the 2,000 objects; a child names its root in "other",
    // so references are part of the load.
    for (int i = 0; i < 200; ++i) {
        Json kids = Json::array();
        for (int k = 0; k < 9; ++k)
            kids.push_back(
                {{"name", "c" + std::to_string(k)},
                 {"position", {k, 0, i}},
                 {"components",
                  {{{"type", "BenchBehaviour"}, {"hits", k}, {"other", "r" + std::to_string(i)}}}}});
        objects.push_back({{"name", "r" + std::to_string(i)}, {"children", kids}});
    }
    std::ofstream(dir / "scenes" / "Big.json") << Json{{"objects", objects}}.dump();
    std::string previous = Assets::Folder();
    // The asset folder is shared by the process, so the old one is put back at the end.
    Assets::SetFolder(dir.string());
    Engine engine;
    for (auto _ : state) {
        if (!engine.LoadScene("Big")) state.SkipWithError("load failed");
    }
    Assets::SetFolder(previous);
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace tv
