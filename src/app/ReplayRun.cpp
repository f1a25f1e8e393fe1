/*
 * Plays one recorded flight from a file, either in a window paced by the wall clock or as a check
 * that steps fixed 1/60 s frames as fast as they run. Both paths load the flight before they build
 * an engine, so an unusable file costs no engine and exits with 1. Each then connects the
 * interface, hands the flight to the engine's ReplaySystem and drives the frames itself until that
 * system says the replay is over. The check finally compares what was played with what the flight
 * recorded and turns the answer into a report and an exit code.
 */
#include "app/ReplayRun.h"

#include <chrono>
#include <iostream>

#include "app/RunStop.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "simulator/replay/ReplayStore.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {

const char* OutcomeName(FlightOutcome o) {
    // Unfinished leaves the switch for the shared return, so a value outside the enum also reads
    // "unfinished".
    switch (o) {
        case FlightOutcome::Completed:
            return "completed";
        case FlightOutcome::Crashed:
            return "crashed";
        case FlightOutcome::Unfinished:
            break;
    }
    return "unfinished";
}

bool Report(const std::string& path, const Json& report) {
    // No path means no report was wanted; that counts as success, so the check keeps its own exit
    // code.
    if (path.empty()) return true;
    std::string error;
    if (WriteFileAtomically(path, DumpJson(report, 2) + "\n", error)) return true;
    std::cerr << "tolvara: cannot write the report " << path << ": " << error << "\n";
    return false;
}

}  // namespace

int RunReplayWindowed(const ReplayRunOptions& o) {
    std::string why;
    auto flight = ReplayStore::Get().Load(o.file, &why);
    if (!flight) return 1;
    EngineConfig cfg;
    cfg.seed = o.seed;
    cfg.headless = false;
    // Declared before the host, so the host is destroyed first, while the engine it was opened
    // with still exists.
    Engine engine(cfg);
    WindowHost host;
    host.shotFolder = o.dataFolder;
    std::string error;
    if (!host.Open(engine, error)) {
        std::cerr << "tolvara: " << error << "\n";
        return 2;
    }
    ConnectInterface(engine);
    ReplaySystem& replays = ReplaySystem::Of(engine);
    if (!replays.Play(flight, ReplaySystem::Return::Nothing)) return 1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Until the player leaves the replay (BACK, Escape) or closes the window.
    while (replays.replaying()) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Two clock readings can be equal; the frame then gets 1/60 s instead of no time at all.
        if (!host.Frame(dt > 0 ? dt : 1.0 / 60.0)) break;
    }
    return 0;
}

int RunReplayCheck(const ReplayRunOptions& o) {
    Json report = {{"replay", {{"file", o.file}}}};
    std::string why;
    auto flight = ReplayStore::Get().Load(o.file, &why);
    if (!flight) {
        report["replay"]["error"] = why;
        Report(o.report, report);
        return 1;
    }
    EngineConfig cfg;
    cfg.seed = o.seed;
    Engine engine(cfg);
    ConnectInterface(engine);
    ReplaySystem& replays = ReplaySystem::Of(engine);
    replays.Play(flight, ReplaySystem::Return::Nothing);
    auto began = std::chrono::steady_clock::now();
    // The frames go as fast as they run; a few more than the flight's for its scene to load.
    const long long limit = static_cast<long long>(flight->frames) + 600;
    // A flight of 3000 frames gets at most 3600 steps, so a replay that never ends cannot hang the
    // check.
    for (long long i = 0; i < limit && replays.state() != ReplaySystem::State::Ended && !RunStop::Requested();
         ++i) {
        engine.Step(1.0 / 60.0);
        engine.input().BeginFrame();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Read before Leave() below, while the replay's state and frame are still those of the
    // playback.
    const bool whole = replays.state() == ReplaySystem::State::Ended && replays.frame() == flight->frames;
    Json& r = report["replay"];
    r["level"] = flight->level;
    r["plane"] = flight->plane;
    r["outcome"] = OutcomeName(flight->outcome);
    r["total"] = flight->total;
    r["time_ms"] = flight->timeMs;
    r["frames"] = replays.frame();
    r["steps"] = replays.stepsPlayed();
    r["checks"] = replays.checksCompared();
    r["mismatches"] = replays.mismatches();
    r["wall_seconds"] = wall;
    if (!whole) r["error"] = "the replay did not reach its end";
    // The count must match too: a replay that compared fewer checksums than were recorded fails
    // even with no mismatch.
    const bool ok = whole && replays.mismatches() == 0 && replays.checksCompared() == flight->checks.size();
    Log::Infof("Replay check of {}: {} steps, {} of {} checksums differed ({:.2f} s).", o.file,
               replays.stepsPlayed(), replays.mismatches(), replays.checksCompared(), wall);
    replays.Leave();
    // An unwritten report gives 2, whatever the checksums said.
    if (!Report(o.report, report)) return 2;
    return ok ? 0 : 1;
}

}  // namespace tv
