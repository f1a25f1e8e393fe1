#include "app/App.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "app/TypeLists.h"
#include "app/UiOverlay.h"
#include "app/WindowHost.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"
#include "platform/device/Application.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"

namespace tv {

namespace {

struct Options {
    bool headless = false;
    std::string script, report, dataDir, scene, screenshot;
    unsigned seed = 1;
    double seconds = 0, after = 3.0;
    int plane = -1;
};

bool WriteReport(const std::string& path, const Json& report) {
    if (path.empty()) return true;
    // Written beside and renamed, so a half-written report never replaces a good one.
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::cerr << "tolvara: cannot write the report " << path << "\n";
            return false;
        }
        out << report.dump(2) << "\n";
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::cerr << "tolvara: cannot write the report " << path << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

void OpenStore(const Options& o) {
    auto dir = DataFolder::Resolve(o.dataDir);
    if (dir.ok())
        Prefs::Use(SqliteSettingsStore::OpenOrMemory(dir.path));
    else
        Prefs::Use(std::make_unique<MemorySettingsStore>());
    // Ads and analytics keep their files (consent answer, events) in the same folder.
    InitServices(dir.ok() ? dir.path : std::filesystem::path());
}

int RunScript(const Options& o) {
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
    if (!o.headless) {
        if (!host.Open(engine, error)) {
            std::cerr << "tolvara: " << error << "\n";
            WriteReport(o.report, {{"script", o.script}, {"error", {{"step", -1}, {"message", error}}}});
            return 2;
        }
    }
    ConnectInterface(engine);
    ScriptRunner runner(engine, script, o.script, [&engine, &host, &o](double dt) {
        if (o.headless) {
            ScriptRunner::StepHeadless(engine, dt);
        } else {
            host.Frame(dt);
        }
    });
    if (!o.headless) {
        host.scriptedTilt = true;
        double frame = runner.frameTime();
        Scripting::SetScreenshotHook([&host, frame](const std::string& path, std::string& err) {
            return host.ScreenshotNextFrame(path, frame, err);
        });
    }
    if (!runner.Validate()) {
        std::cerr << "tolvara: " << runner.error() << "\n";
        WriteReport(o.report, runner.Report());
        return 2;
    }
    bool ok = runner.Run();
    if (!ok) std::cerr << "tolvara: " << runner.error() << "\n";
    if (!WriteReport(o.report, runner.Report())) return 2;
    return ok ? 0 : 1;
}

int RunWindowed(const Options& o) {
    EngineConfig cfg;
    cfg.seed = o.seed;
    cfg.headless = false;
    Engine engine(cfg);
    WindowHost host;
    std::string error;
    if (!host.Open(engine, error)) {
        std::cerr << "tolvara: " << error << "\n";
        return 2;
    }
    ConnectInterface(engine);
    Application::SetOpenLinksOutside(true);  // a player's click on "more games" opens the browser
    if (!engine.LoadScene(o.scene.empty() ? "Start" : o.scene)) return 1;
    if (!o.screenshot.empty())
        host.Loop(o.after, o.screenshot);
    else
        host.Loop(o.seconds);
    return 0;
}

int RunHeadless(const Options& o) {
    EngineConfig cfg;
    cfg.seed = o.seed;
    Engine engine(cfg);
    ConnectInterface(engine);
    if (!engine.LoadScene(o.scene.empty() ? "Start" : o.scene)) return 1;
    double seconds = o.seconds > 0 ? o.seconds : 10.0;
    for (long long i = 0; i < static_cast<long long>(seconds * 60.0); ++i) {
        engine.Step(1.0 / 60.0);
        engine.input().BeginFrame();
    }
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
    CLI::App app{"Tolvara - a flying game"};
    Options o;
    app.add_flag("--headless", o.headless, "Run with no window");
    app.add_option("--script", o.script, "Run a scripted run from this JSON file")->check(CLI::ExistingFile);
    app.add_option("--report", o.report, "Write the scripted run's report to this JSON file");
    app.add_option("--data-dir", o.dataDir, "Folder of the stored settings (default $XDG_DATA_HOME/tolvara)");
    app.add_option("--seed", o.seed, "Seed of the random numbers");
    app.add_option("--scene", o.scene, "First scene to load");
    app.add_option("--seconds", o.seconds,
                   "How long to run before quitting (default: until closed; headless 10)")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshot,
                   "Run in a window, save the frame as PNG after --after seconds, quit");
    app.add_option("--after", o.after, "Seconds before the --screenshot is taken")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--plane", o.plane, "Plane to fly, 0 to 4 (stored as the chosen plane)")
        ->check(CLI::Range(0, 4));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    Log::SetEcho(std::getenv("TOLVARA_QUIET") == nullptr);
    if (!o.screenshot.empty() && o.headless) {
        std::cerr << "tolvara: --screenshot needs a window; drop --headless\n";
        return 2;
    }
    RegisterTypes();
    OpenStore(o);
    if (o.plane >= 0) Prefs::SetInt("Plane", o.plane);
    if (!o.script.empty()) return RunScript(o);
    if (o.headless) return RunHeadless(o);
    return RunWindowed(o);
}

}  // namespace tv
