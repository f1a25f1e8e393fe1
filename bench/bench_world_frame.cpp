// Frame cost of a career level in the game: the scene "Game_Play" with a level's world, the
// automatic pilot flying, drawn at 1280×720 with the interface, shadows, water and clouds
// at a quality level. One iteration is one game frame (logic, physics and drawing) finished
// with glFinish, measured from two seconds after the flight display comes up (so a start
// cut-scene is not what is measured). "cpu_ms" is the process's processor time a frame over
// all its threads (the driver's drawing threads too): on a busy machine the wall time mostly
// says how long those threads waited for a core, the processor time what the frame costs.
// Level 4 and the heaviest world (most meshes, found by loading each world
// file) run at the quality the game picks on this machine; the heaviest world also runs at
// every quality level (fewer frames), to show what each costs. Needs a display (Xvfb will do).
//
//   build/release/tolvara_bench --benchmark_filter=World
// The ".../window" runs draw level 4 and the heaviest world into the window and swaps it, which adds what
// showing the frame costs (under Xvfb the driver copies it to the server). TOLVARA_BENCH_PNG_DIR=/tmp writes
// each offscreen run's last frame.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Allocations.h"
#include "FrameTimes.h"
#include "app/LevelView.h"
#include "app/UiOverlay.h"
#include "foundation/StoredKeys.h"
#include "menu/MenuManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Window.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/Renderer.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/view/View.h"
#include "simulator/AutoPilot.h"

namespace tv {
namespace {

constexpr int kW = 1280, kH = 720, kFrames = 240, kSweepFrames = 90, kLevels = 30;
constexpr double kStep = 1.0 / 60.0;

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<gfx::RenderTarget> target;
    std::unique_ptr<gfx::Renderer> renderer;
    std::string error;
};

Gl& Shared() {
    static Gl gl = [] {
        Gl g;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            g.error = "skipped: no DISPLAY (start Xvfb and set DISPLAY to measure drawing)";
            return g;
        }
        WindowOptions o;
        o.vsync = false;
        g.window = Window::Open(o, &g.error);
        if (g.window) g.target = gfx::RenderTarget::Create(kW, kH, &g.error);
        if (g.target) g.renderer = gfx::Renderer::Create(&g.error);
        return g;
    }();
    return gl;
}

// The level whose world holds the most meshes, by loading each world file alone.
int HeaviestLevel() {
    static int heaviest = [] {
        Log::SetEcho(false);
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        int best = 1;
        size_t most = 0;
        for (int level = 1; level <= kLevels; ++level) {
            Engine engine;
            std::string error;
            if (!LoadLevelView(engine, level, 0, error)) continue;
            size_t meshes = engine.System<RenderSystem>().meshes.size();
            if (meshes > most) {
                most = meshes;
                best = level;
            }
        }
        return best;
    }();
    return heaviest;
}

// The flight display is up once the mini-map's camera (the only one seen from above) draws.
bool Flying(Engine& engine) {
    for (Camera* c : engine.System<RenderSystem>().cameras)
        if (c->orthographic && c->isActiveAndEnabled()) return true;
    return false;
}

// As the menu picks it: by memory, capped by what the renderer found it can hold.
int MachineQuality() {
    return QualitySettings::ForThisDevice(MenuManager::QualityLevelForMemory(SystemInfo::systemMemorySize()));
}

// `window`: drawn into the window and shown with its swap, as a player sees it, rather than into
// an offscreen picture.
void BM_WorldFrame(benchmark::State& state, int level, int quality, bool window) {
    Gl& gl = Shared();
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    if (level == 0) level = HeaviestLevel();
    Log::SetEcho(false);
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    Prefs::SetInt(Keys::Level, level);
    Prefs::SetInt(Keys::Plane, 0);
    Prefs::SetInt(Keys::FirstTime, 1);
    Prefs::SetInt(Keys::MobileControlType, 0);
    AutoPilot::SetEnabled(true);
    {
        EngineConfig cfg;
        cfg.headless = false;
        Engine engine(cfg);
        engine.input().screenWidth = kW;
        engine.input().screenHeight = kH;
        engine.System<RenderSystem>().SetRenderer(
            gl.renderer.get(),
            [](int& w, int& h) {
                w = kW;
                h = kH;
            },
            window ? nullptr : gl.target.get());
        // The machine's own choice is automatic (the frame budget works the render scale and
        // slow first seconds may take a lighter level); a level named here is chosen as a
        // player chooses one, and drawn as it is.
        const bool automatic = quality < 0;
        QualitySettings::ResetForThisRun();
        if (automatic) quality = MachineQuality();
        ConnectInterface(engine);
        if (!engine.LoadScene("Game_Play")) {
            state.SkipWithError("Game_Play does not load (the log says why)");
            AutoPilot::SetEnabled(false);
            return;
        }
        // The menu picks the quality as it wakes; the level scene alone does not.
        if (automatic)
            QualitySettings::SetQualityLevel(quality);
        else
            QualitySettings::SetPlayerChoice(quality);
        auto& rs = engine.System<RenderSystem>();
        // One game frame, finished; its time goes to the frame budget as the window's host
        // gives it (the play, the drawing and the picture done).
        auto frame = [&] {
            auto t0 = std::chrono::steady_clock::now();
            engine.input().BeginFrame();
            engine.Step(kStep);
            if (window) gl.window->Swap();
            glFinish();
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            rs.FrameTook(s);
            return s;
        };
        // Past the start cut-scene (a minute at most), then two seconds of flight, caches and
        // driver state warm (and the automatic choice settled on the machine).
        for (int i = 0; i < 60 * 60 && !Flying(engine); ++i) frame();
        for (int i = 0; i < 2 * 60; ++i) frame();
        std::vector<double> ms;
        ms.reserve(kFrames);
        double cpu = 0;
        std::uint64_t allocations = 0;
        double scales = 0;
        for (auto _ : state) {
            const double c0 = bench::ProcessSeconds();
            const std::uint64_t a0 = bench::AllocationCount();
            const double s = frame();
            allocations += bench::AllocationCount() - a0;
            cpu += bench::ProcessSeconds() - c0;
            scales += rs.renderScale();
            state.SetIterationTime(s);
            ms.push_back(s * 1000.0);
        }
        state.counters["render_scale"] = scales / double(std::max<size_t>(ms.size(), 1));
        state.counters["quality"] = QualitySettings::GetQualityLevel();
        state.counters["cpu_ms"] = cpu * 1000.0 / double(std::max<size_t>(ms.size(), 1));
        // Heap allocations of the game and engine in a frame (the GL driver's own aside).
        state.counters["allocs_per_frame"] = double(allocations) / double(std::max<size_t>(ms.size(), 1));
        state.counters["flying"] = Flying(engine) ? 1 : 0;
        bench::ReportFrameTimes(state, ms);
        state.counters["level"] = level;
        state.counters["shadow_map"] = QualitySettings::Current().shadowMapSize;
        state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
        state.counters["meshes_drawn"] = gl.renderer->Stats().meshesDrawn;
        state.SetLabel(fmt::format("Level{:02} at \"{}\"", level, QualitySettings::Current().name));
        if (const char* dir = std::getenv("TOLVARA_BENCH_PNG_DIR"); !window && dir && *dir)
            gfx::SavePng(gl.target->ReadPixels(),
                         fmt::format("{}/world_L{:02}_q{}.png", dir, level, quality));
        engine.System<RenderSystem>().SetRenderer(nullptr, {});
    }
    QualitySettings::ResetForThisRun();
    AutoPilot::SetEnabled(false);
}

void Register() {
    auto add = [](const std::string& name, int level, int quality, int frames = kFrames,
                  bool window = false) {
        benchmark::RegisterBenchmark(
            name.c_str(),
            [level, quality, window](benchmark::State& s) { BM_WorldFrame(s, level, quality, window); })
            ->Iterations(frames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    // Level 0 stands for the heaviest world, quality -1 for the machine's own choice.
    add("BM_WorldFrame/Level04/machine_quality", 4, -1);
    add("BM_WorldFrame/heaviest/machine_quality", 0, -1);
    add("BM_WorldFrame/Level04/machine_quality/window", 4, -1, kFrames, true);
    add("BM_WorldFrame/heaviest/machine_quality/window", 0, -1, kFrames * 4, true);
    for (int q = 0; q < int(QualitySettings::Levels().size()); ++q)
        add(fmt::format("BM_WorldFrame/heaviest/quality:{}", q), 0, q, kSweepFrames);
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace tv
