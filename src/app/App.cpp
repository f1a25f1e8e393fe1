#include "app/App.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"

namespace tv {

namespace {

struct Options {
    bool headless = false;
    std::string script, report, dataDir, scene;
    unsigned seed = 1;
    double seconds = 0;
};

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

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
    ScriptRunner runner(engine, script, o.script, [&engine](double dt) {
        engine.input().BeginFrame();
        engine.Step(dt);
    });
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

int RunHeadless(const Options& o) {
    EngineConfig cfg;
    cfg.seed = o.seed;
    Engine engine(cfg);
    if (!engine.LoadScene(o.scene.empty() ? "Start" : o.scene)) return 1;
    double seconds = o.seconds > 0 ? o.seconds : 10.0;
    for (long long i = 0; i < static_cast<long long>(seconds * 60.0); ++i) {
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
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
    app.add_option("--seconds", o.seconds, "Headless: how long to run")->check(CLI::PositiveNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    Log::SetEcho(std::getenv("TOLVARA_QUIET") == nullptr);
    OpenStore(o);
    if (!o.script.empty()) return RunScript(o);
    if (o.headless) return RunHeadless(o);
    std::cerr << "tolvara: the window is not built yet; use --headless\n";
    return 2;
}

}  // namespace tv
