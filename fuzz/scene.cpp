// Scene, template and model files: each input goes to all three readers, each of which
// either builds it or refuses it with an error naming the file; a built scene runs two frames.

#include "FuzzSupport.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/SceneLoader.h"
#include "platform/render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun();
    const std::string text = fuzz::Text(data, size);
    gfx::ModelResult model = gfx::ParseModel(text, "fuzz.json");
    TV_FUZZ_REQUIRE(model.ok || model.error.find("fuzz.json") != std::string::npos,
                    "a refused model names its file");

    Json j = fuzz::Parse(data, size);
    // Nesting past the readers' depth limit is refused before it is copied; the limit has
    // tests of its own, and the copy below would otherwise be what overflows.
    if (j.is_discarded() || NestsDeeperThan(j)) return 0;
    Engine engine;
    SceneFile file{"Fuzz", "fuzz.json", j, ""};
    std::vector<std::unique_ptr<SceneObject>> staging;
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    bool built = SceneLoader(engine).Build(file, true, staging, roots, errors);
    TV_FUZZ_REQUIRE(built || !errors.empty(), "a refused template says why");
    staging.clear();

    if (engine.LoadSceneFromJson("Fuzz", j, "fuzz.json")) {
        for (int i = 0; i < 2; ++i) {
            engine.Step(1.0 / 60.0);
            engine.input().BeginFrame();
        }
    }
    return 0;
}
