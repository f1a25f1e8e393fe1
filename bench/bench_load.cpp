// Loading a world, as a level opens it: the world file read and built (a template of its
// own) straight into the scene, and the first two frames stepped (creation steps, the first
// physics step taking in every collider). The world holds N coins of the game's own coin template in
// rows, and nothing else, so the figures are what a placed coin costs:
// - "ms" the whole load, "us_per_coin" the same per coin: it stays flat as N grows when
//   loading is linear in what the world holds (the aim: 100,000 coins in under a second);
// - "peak_bytes_per_coin" the process's peak resident memory during the load above what it
//   held before, per coin (the aim: under 1 kB); "held_bytes_per_coin" the heap the loaded
//   world holds once the load is done.
//
//   build/release/bench/tolvara_bench --benchmark_filter=LoadWorld

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A kilobyte figure of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(want, 0) == 0) return std::stol(line.substr(want.size()));
    return -1;
}

// The heap gives back what it holds free, and the peak resident memory starts again from
// what is resident now: what a load adds shows as growth, not as reuse of freed room.
long ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS");
}

double HeapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// An asset folder with the game's coin template and a world of `coins` coins in rows.
fs::path WorldOfCoins(int coins) {
    fs::path dir = fs::temp_directory_path() / fmt::format("tolvara-bench-coins-{}", coins);
    fs::create_directories(dir / "templates" / "world");
    fs::create_directories(dir / "levels");
    fs::copy_file(Assets::Folder() + "/templates/world/Coin.json", dir / "templates" / "world" / "Coin.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream out(dir / "levels" / "Coins.json");
    out << "{\n \"name\": \"Coins\",\n \"children\": [\n  {\"name\": \"CoinLines\", \"children\": [\n";
    for (int i = 0; i < coins; ++i)
        out << fmt::format("    {{\"template\": \"world/Coin\", \"position\": [{}, {}, {}]}}{}\n",
                           (i % 300) * 12.0, 100 + (i / 90000) * 20, (i / 300) * 12.0,
                           i + 1 < coins ? "," : "");
    out << "  ]}\n ]\n}\n";
    return dir;
}

// The figures of a load benchmark, each per iteration: its time, and its time and memory per coin.
void PerCoin(benchmark::State& state, int coins, double seconds, double peakKb, double held) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = seconds * 1000.0 / n;
    state.counters["us_per_coin"] = seconds * 1e6 / n / coins;
    state.counters["peak_bytes_per_coin"] = peakKb * 1024.0 / n / coins;
    state.counters["held_bytes_per_coin"] = held / n / coins;
}

void BM_LoadWorldOfCoins(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    const std::string previous = Assets::Folder();
    const fs::path dir = WorldOfCoins(coins);
    double seconds = 0, peakKb = 0, held = 0;
    for (auto _ : state) {
        long before = 0;
        {
            EngineConfig cfg;
            cfg.assetFolder = dir.string();
            Engine engine(cfg);
            before = ResetPeak();
            const double heap = HeapInUse();
            auto t0 = std::chrono::steady_clock::now();
            std::string error;
            SceneObject* world = engine.InstantiateFile("../levels/Coins", error);
            if (!world) {
                state.SkipWithError(error.c_str());
                break;
            }
            world->SetActive(true);
            for (int i = 0; i < 2; ++i) engine.Step(1.0 / 60.0);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            peakKb += static_cast<double>(StatusKb("VmHWM") - before);
            held += HeapInUse() - heap;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    Assets::SetFolder(previous);
    PerCoin(state, coins, seconds, peakKb, held);
}
BENCHMARK(BM_LoadWorldOfCoins)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same world opened as a career level: the level scene "Game_Play" with the world of
// coins as its level 1, up to the second frame after the load (headless); "unload_ms"
// is leaving it again (another scene in its place, then the engine closed).
void BM_LoadLevelOfCoins(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    const fs::path dir = WorldOfCoins(coins);
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            Json& gm = o["components"][0];
            gm["worldFolder"] = fs::relative(dir / "levels", fs::path(Assets::Folder())).generic_string();
            gm["levels"] = Json::array({"Coins"});
        }
    double seconds = 0, peakKb = 0, unload = 0, held = 0;
    for (auto _ : state) {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::FirstTime, 1);
        Prefs::SetInt(Keys::Level, 1);
        Prefs::SetInt(Keys::Plane, 0);
        long before = 0;
        auto engine = std::make_unique<Engine>();
        before = ResetPeak();
        const double heap = HeapInUse();
        auto t0 = std::chrono::steady_clock::now();
        if (!engine->LoadSceneFromJson("Game_Play", scene)) {
            state.SkipWithError("Game_Play does not load (the log says why)");
            break;
        }
        for (int i = 0; i < 2; ++i) engine->Step(1.0 / 60.0);
        auto t1 = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        peakKb += static_cast<double>(StatusKb("VmHWM") - before);
        held += HeapInUse() - heap;
        // Leaving the level: an empty scene in its place.
        engine->LoadSceneFromJson("Empty", Json{{"objects", Json::array()}});
        engine->Step(1.0 / 60.0);
        engine.reset();
        unload += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    }
    state.counters["unload_ms"] = unload * 1000.0 / static_cast<double>(state.iterations());
    PerCoin(state, coins, seconds, peakKb, held);
}
BENCHMARK(BM_LoadLevelOfCoins)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
