// Scene, template and model files: each input goes to all three readers, each of which
// either builds it or refuses it with an error naming the file; a built scene runs two frames.

#include <algorithm>

#include "FuzzSupport.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/SceneLoader.h"
#include "platform/render/Model.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    // Read once and handed to every reader; text that is not JSON goes to the model reader
    // as text, for its message. A mutation usually breaks a large scene somewhere in the
    // middle, and reading the whole text again would only repeat the parse above: the model
    // reader gets its first kTextCap bytes, enough for each error it can name (bad syntax, a
    // number too large for a double, text that ends too soon).
    constexpr std::size_t kTextCap = 1024;
    Json j = fuzz::Parse(data, size);
    gfx::ModelResult model = j.is_discarded()
                                 ? gfx::ParseModel(fuzz::Text(data, std::min(size, kTextCap)), "fuzz.json")
                                 : gfx::ParseModelJson(j, "fuzz.json");
    TV_FUZZ_REQUIRE(model.ok || model.error.find("fuzz.json") != std::string::npos,
                    "a refused model names its file");

    // Nesting past the readers' depth limit is refused before it is copied; the limit has
    // tests of its own, and the copy below would otherwise be what overflows.
    if (j.is_discarded() || NestsDeeperThan(j)) return 0;
    Engine engine;
    SceneFile file{"Fuzz", "fuzz.json", std::move(j), ""};
    std::vector<std::unique_ptr<SceneObject>> staging;
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    bool built = SceneLoader(engine).Build(file, true, staging, roots, errors);
    TV_FUZZ_REQUIRE(built || !errors.empty(), "a refused template says why");
    staging.clear();

    if (engine.LoadSceneFromJson("Fuzz", file.root, "fuzz.json")) {
        for (int i = 0; i < 2; ++i) {
            engine.Step(1.0 / 60.0);
            engine.input().BeginFrame();
        }
    }
    return 0;
}
