// Scripted runs: any script is run or refused with an error naming the step. Runs are kept
// short (at most a few hundred frames are stepped), so a script that asks for hours of
// frames or a monkey run is validated but not run.

#include "platform/device/Application.h"
#include "FuzzSupport.h"
#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/analytics/Analytics.h"

namespace {

// True when every step's waiting is short enough to run here.
bool Short(const tv::Json& script) {
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) return true;
    auto number = [](const tv::Json& j, double fallback) {
        return j.is_number() ? j.get<double>() : fallback;
    };
    double frame = script.contains("frame") ? number(script["frame"], 0) : 1.0 / 60.0;
    if (!(frame >= 1e-3)) return false;
    for (const auto& step : script["steps"]) {
        if (!step.is_object()) continue;
        if (step.contains("monkey")) return false;
        if (step.contains("wait") && !(number(step["wait"], 0) / frame <= 600)) return false;
        if (step.contains("frames") && !(number(step["frames"], 0) <= 600)) return false;
    }
    return true;
}

// The services as a run without a data folder has them, and when the input is done, without
// the events and ad state it left.
class Services {
  public:
    Services() { tv::InitServices({}); }
    ~Services() {
        tv::Analytics::Reset();
        tv::HouseAdNetwork::Reset();
        tv::Application::ResetForTests();  // an input that quit the game leaves the next one playing
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    Json script = fuzz::Parse(data, size);
    if (script.is_discarded()) return 0;
    const bool runnable = Short(script);
    Services services;
    Engine engine;
    long long budget = 2000;  // frames stepped for real; the rest only count
    ScriptRunner runner(engine, std::move(script), "fuzz.json", [&engine, &budget](double dt) {
        if (budget-- > 0) ScriptRunner::StepHeadless(engine, dt);
    });
    if (!runner.Validate()) {
        TV_FUZZ_REQUIRE(runner.error().rfind("fuzz.json: ", 0) == 0, "a refused script is named");
        return 0;
    }
    if (!runnable) return 0;
    bool ok = runner.Run();
    TV_FUZZ_REQUIRE(ok || runner.error().rfind("fuzz.json: ", 0) == 0, "a failed step is named");
    std::string report = DumpJson(runner.Report());
    TV_FUZZ_REQUIRE(!report.empty(), "the report is written");
    return 0;
}
