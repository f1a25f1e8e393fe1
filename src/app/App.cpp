#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/GameFiles.h"
#include "app/LevelCheck.h"
#include "app/LevelView.h"
#include "app/MiniLevelCheck.h"
#include "app/ReplayRun.h"
#include "app/RunStop.h"
#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "app/TypeLists.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "monetisation/AdsManager.h"
#include "platform/DataFolder.h"
#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"
#include "platform/device/Application.h"
#include "platform/device/Notice.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "simulator/replay/ReplayStore.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {

struct Options {
    bool headless = false, verbose = false, checkLevels = false;
    std::string script, report, dataDir, scene, screenshot, assets, replay;
    bool dataDirGiven = false;  // --data-dir was on the command line (even as "")
    unsigned seed = 1;
    double seconds = 0, after = 3.0;
    int plane = -1;
    int level = 0, view = 0;  // --level: show one world file alone
};

// The longest run --seconds and --after take: a year. Far more than any run needs (a headless
// run plays days in minutes), and a number of frames a 64-bit count holds with room to spare.
constexpr double kLongestRun = 365 * 24 * 3600.0;

// The first scene: a level's world alone (--level), else the named scene, else "Start".
bool LoadFirstScene(Engine& engine, const Options& o) {
    ReplaySystem::Of(engine);  // every career flight is recorded
    AdsManager::MakeForRun(engine);
    if (o.level == 0) return engine.LoadScene(o.scene.empty() ? "Start" : o.scene);
    std::string error;
    if (LoadLevelView(engine, o.level, o.view, error)) return true;
    std::cerr << "tolvara: " << error << "\n";
    return false;
}

// An empty path means no report was asked for and counts as success, so callers can pass the
// option through unchecked.
bool WriteReport(const std::string& path, const Json& report) {
    if (path.empty()) return true;
    // Never throws: stored text that is not UTF-8 is written with U+FFFD in its place.
    std::string error;
    if (WriteFileAtomically(path, DumpJson(report, 2) + "\n", error)) return true;
    std::cerr << "tolvara: cannot write the report " << path << ": " << error << "\n";
    return false;
}

// The data folder of the run (empty when there is none), with its log file, store and services.
// A folder the player named that cannot be used is a usage error: false, with the reason in
// `error`. The default folder failing leaves the settings in memory, and the player is told.
bool OpenStore(const Options& o, std::filesystem::path& folder, std::string& error) {
    auto dir = DataFolder::Locate(o.dataDir);
    if (dir.ok()) dir = DataFolder::Prepare(dir.path);
    if (!dir.ok()) {
        if (o.dataDirGiven) {
            error = dir.error;
            return false;
        }
        Log::Error(dir.error);
    }
    if (dir.ok()) {
        std::string logError;
        if (!Log::SetFile((dir.path / "tolvara.log").string(), logError)) Log::Warning(logError);
        Prefs::Use(SqliteSettingsStore::OpenOrMemory(dir.path));
    } else {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
    }
    // Ads and analytics keep their files (consent answer, events) in the same folder, and the
    // recorded flights theirs under replays/ (kept in memory when the folder cannot be written).
    InitServices(dir.ok() ? dir.path : std::filesystem::path());
    ReplayStore::Get().SetFolder(dir.ok() && !dir.readOnly ? dir.path / "replays" : std::filesystem::path());
    // A player whose progress cannot be kept is told so on screen, not left to find out later.
    if (Prefs::Store().ReadOnly())
        Notice::Show("Settings are read-only: progress will not be saved", 10.0f);
    else if (Prefs::Store().Location() == "memory")
        Notice::Show("Settings cannot be saved: progress will be lost on exit", 10.0f);
    folder = dir.ok() ? dir.path : std::filesystem::path();
    return true;
}

// A number option's check: the whole text is a number of type T, at least `lowest` (above it
// when `inclusive` is false) and at most `highest`. CLI11's own checks print the type's limits,
// which nobody wants to read. Infinity and NaN are no numbers here.
template <class T>
CLI::Validator NumberFrom(T lowest, bool inclusive, const std::string& what,
                          T highest = std::numeric_limits<T>::max()) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            T v{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            bool number = ec == std::errc() && end == text.data() + text.size();
            if (number && (inclusive ? v >= lowest : v > lowest) && v <= highest) return {};
            return "\"" + text + "\" is not " + what;
        },
        "", "NumberFrom");
}

// The scenes in the asset folder, for --help.
std::string SceneList(const std::string& assetsOption) {
    // Called back when the help text is made, so a normal start does not scan the folder. It uses
    // the same search as the run, and a failed search becomes a line of the help.
    GameFiles files = GameFiles::Locate(GameFiles::ThisProcess(assetsOption));
    if (!files.ok()) return "Scenes: none found (" + files.error + ")";
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(files.assets / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // A directory is listed in no particular order; sorting keeps the help text stable.
    std::sort(names.begin(), names.end());
    std::string out = fmt::format("Scenes (--scene NAME; from {}):\n ", (files.assets / "scenes").string());
    for (auto& n : names) out += " " + n;
    return out;
}

int RunScript(const Options& o, const std::filesystem::path& dataFolder) {
    Json script;
    std::string error;
    if (!ReadJsonFile(o.script, script, error)) {
        std::cerr << "tolvara: " << error << "\n";
        WriteReport(o.report, {{"script", o.script}, {"error", {{"step", -1}, {"message", error}}}});
        return 2;
    }
    EngineConfig cfg;
    cfg.seed = o.seed;
    cfg.headless = o.headless;
    Engine engine(cfg);
    WindowHost host;
    host.shotFolder = dataFolder;
    if (!o.headless) {
        if (!host.Open(engine, error)) {
            std::cerr << "tolvara: " << error << "\n";
            WriteReport(o.report, {{"script", o.script}, {"error", {{"step", -1}, {"message", error}}}});
            return 2;
        }
    }
    ConnectInterface(engine);
    ScriptRunner runner(engine, std::move(script), o.script, [&engine, &host, &o](double dt) {
        if (o.headless) {
            ScriptRunner::StepHeadless(engine, dt);
        } else {
            host.Frame(dt);
        }
    });
    if (!o.headless) {
        host.scriptedTilt = true;
        Scripting::SetScreenshotHook([&host, &runner](const std::string& path, std::string& err) {
            return host.ScreenshotNextFrame(path, runner.NextFrameTime(), err);
        });
        Scripting::SetDrawHook([&host](bool on) { host.SetDrawing(on); });
    }
    if (!runner.Validate()) {
        std::cerr << "tolvara: " << runner.error() << "\n";
        WriteReport(o.report, runner.Report());
        return 2;
    }
    ReplaySystem::Of(engine);
    AdsManager::MakeForRun(engine);
    bool ok = runner.Run();
    if (!ok) std::cerr << "tolvara: " << runner.error() << "\n";
    if (!WriteReport(o.report, runner.Report())) return 2;
    return ok ? 0 : 1;
}

int RunWindowed(const Options& o, const std::filesystem::path& dataFolder) {
    EngineConfig cfg;
    cfg.seed = o.seed;
    cfg.headless = false;
    Engine engine(cfg);
    WindowHost host;
    host.shotFolder = dataFolder;
    std::string error;
    if (!host.Open(engine, error)) {
        std::cerr << "tolvara: " << error << "\n";
        return 2;
    }
    ConnectInterface(engine);
    Application::SetOpenLinksOutside(true);  // a player's click on "more games" opens the browser
    if (!LoadFirstScene(engine, o)) return 1;
    if (o.screenshot.empty()) {
        host.Loop(o.seconds);
    } else if (o.after > 0) {
        host.Loop(o.after, o.screenshot);
    } else {
        // --after 0 is the first frame (a loop of 0 seconds would be one with no end).
        if (!host.ScreenshotNextFrame(o.screenshot, 1.0 / 60.0, error)) Log::Error(error);
    }
    return 0;
}

int RunHeadless(const Options& o) {
    EngineConfig cfg;
    cfg.seed = o.seed;
    Engine engine(cfg);
    ConnectInterface(engine);
    if (!LoadFirstScene(engine, o)) return 1;
    double seconds = o.seconds > 0 ? o.seconds : 10.0;
    // At least one frame, however short the run; kLongestRun keeps the count in range.
    long long frames = std::max(1LL, std::llround(seconds * 60.0));
    for (long long i = 0; i < frames && !RunStop::Requested(); ++i) {
        engine.Step(1.0 / 60.0);
        engine.input().BeginFrame();
    }
    return 0;
}

// The end of every run that got as far as its settings: why it ended early, if it did, and
// the store closed (its journal written back into the file) before the process goes.
int EndRun(int code) {
    std::string why = RunStop::Reason();
    if (!why.empty()) Log::Infof("The run ended early: {}.", why);
    Prefs::Use(nullptr);
    Log::Info("Settings closed.");
    return code;
}

}  // namespace

// --check-levels: each fault as "file: object: what" and exit 1, or a one-line summary and 0.
int CheckLevelsCommand() {
    auto faults = CheckLevels();
    auto mini = CheckMiniLevels();  // the mini mode's levels, under levels/mini
    faults.insert(faults.end(), mini.begin(), mini.end());
    for (const LevelFault& f : faults) std::cout << FaultLine(f) << "\n";
    if (!faults.empty()) {
        std::cout << fmt::format("{} fault{} in the worlds under {}/levels\n", faults.size(),
                                 faults.size() == 1 ? "" : "s", Assets::Folder());
        return 1;
    }
    std::cout << fmt::format("{} worlds and {} mini levels under {}/levels checked: no faults\n",
                             WorldLevels().size(), MiniLevels().size(), Assets::Folder());
    return 0;
}

int RunApp(int argc, char** argv) {
    CLI::App app{"Tolvara - a flying game"};
    Options o;
    app.set_version_flag("--version", std::string("tolvara ") + TOLVARA_VERSION,
                         "Print the version and quit");
    app.add_flag("--headless", o.headless, "Run with no window");
    auto* checkLevels =
        app.add_flag("--check-levels", o.checkLevels,
                     "Check every world file under the assets' levels folder, print each fault, quit");
    app.add_flag("--verbose", o.verbose,
                 "Show the info lines on the terminal too (the log file has them all)");
    auto* script = app.add_option("--script", o.script, "Run a scripted run from this JSON file")
                       ->check(CLI::ExistingFile);
    auto* report = app.add_option("--report", o.report,
                                  "With --script or --replay: write the run's report to this JSON file");
    auto* dataDir = app.add_option("--data-dir", o.dataDir,
                                   "Folder of the stored settings (default $XDG_DATA_HOME/tolvara)");
    app.add_option("--assets", o.assets,
                   "Folder of the game's assets (default $TOLVARA_ASSETS, else the game's own)");
    app.add_option("--seed", o.seed, "Seed of the random numbers")
        ->check(NumberFrom(0u, true, "a whole number (0 or more)"));
    auto* scene =
        app.add_option("--scene", o.scene, "First scene to load (default Start; the list is below)");
    auto* level =
        app.add_option("--level", o.level, "Show the world of this level (1 to 30) alone, without the game")
            ->check(CLI::Range(1, 30))
            ->excludes(scene);
    auto* view =
        app.add_option("--view", o.view, "With --level: 0 looks from the start, k from behind ring k")
            ->check(CLI::NonNegativeNumber)
            ->needs(level);
    const std::string longest = fmt::format("{:.0f} (a year)", kLongestRun);
    auto* seconds = app.add_option("--seconds", o.seconds,
                                   "How long to run before quitting (default: until closed; headless 10)")
                        ->check(NumberFrom(0.0, false, "a number of seconds above 0 and at most " + longest,
                                           kLongestRun));
    auto* screenshot = app.add_option("--screenshot", o.screenshot,
                                      "Run in a window, save the frame as PNG after --after seconds, quit");
    app.add_option("--after", o.after, "With --screenshot: seconds before it is taken (0: the first frame)")
        ->check(NumberFrom(0.0, true, "a number of seconds from 0 to " + longest, kLongestRun))
        ->needs(screenshot);
    auto* plane = app.add_option("--plane", o.plane, "Plane to fly this run, 0 to 4 (not stored)")
                      ->check(CLI::Range(0, 4));
    // The checker runs nothing, and a script says itself what it loads, how long it runs and
    // what it saves: an option that says so too would be ignored.
    for (CLI::Option* run : {script, scene, level, view, seconds, screenshot, plane})
        checkLevels->excludes(run);
    for (CLI::Option* run : {scene, level, seconds, screenshot}) script->excludes(run);
    auto* replay =
        app.add_option("--replay", o.replay,
                       "Play a recorded flight (a .tvr file) in a window; with --headless, check it "
                       "and write --report")
            ->check(CLI::ExistingFile);
    for (CLI::Option* run : {script, scene, level, view, screenshot}) replay->excludes(run);
    checkLevels->excludes(replay);
    app.footer([&o] { return SceneList(o.assets); });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with their text on stdout and exit code 0.
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << "tolvara: " << e.what() << " (see tolvara --help)\n";
        return 2;
    }
    if (report->count() > 0 && o.script.empty() && o.replay.empty()) {
        std::cerr << "tolvara: --report goes with --script or --replay (see tolvara --help)\n";
        return 2;
    }
    o.dataDirGiven = dataDir->count() > 0;
    if (o.dataDirGiven && o.dataDir.empty()) {
        std::cerr << "tolvara: --data-dir: an empty name names no folder\n";
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "tolvara: --screenshot needs a window; drop --headless\n";
        return 2;
    }
    RegisterTypes();
    GameFiles files = GameFiles::Locate(GameFiles::ThisProcess(o.assets));
    if (!files.ok()) {
        std::cerr << "tolvara: " << files.error << "\n";
        return 2;
    }
    files.Use();
    Log::SetEcho(std::getenv("TOLVARA_QUIET") == nullptr, o.verbose ? LogLevel::Info : LogLevel::Warning);
    if (o.checkLevels) return CheckLevelsCommand();
    RunStop::InstallSignalHandlers();
    std::filesystem::path dataFolder;
    if (std::string error; !OpenStore(o, dataFolder, error)) {
        std::cerr << "tolvara: " << error << "\n";
        return 2;
    }
    Log::Infof("Assets from {}, fonts from {}", files.assets.string(), files.fonts.string());
    if (o.plane >= 0) Prefs::SetIntForRun("Plane", o.plane);
    if (!o.replay.empty()) {
        ReplayRunOptions ro{o.replay, o.report, o.seed, dataFolder};
        return EndRun(o.headless ? RunReplayCheck(ro) : RunReplayWindowed(ro));
    }
    if (!o.script.empty()) return EndRun(RunScript(o, dataFolder));
    if (o.headless) return EndRun(RunHeadless(o));
    return EndRun(RunWindowed(o, dataFolder));
}

}  // namespace tv
