// Sound recipes: a bad one is an error naming the field; a good one renders, or is refused
// the same way when all it makes is silence.

#include <cmath>

#include "FuzzSupport.h"
#include "platform/audio/SoundRecipe.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    Json j = fuzz::Parse(data, size);
    if (j.is_discarded()) return 0;
    SoundRecipe recipe;
    try {
        recipe = ParseSoundRecipe(j);
    } catch (const SoundRecipeError& e) {
        TV_FUZZ_REQUIRE(*e.what() != '\0', "a refused recipe says why");
        return 0;
    }
    // Long clips are fine but slow to render: the fuzzer looks at the parser and short clips.
    if (recipe.length * recipe.sampleRate > 44100.0 * 2) return 0;
    try {
        AudioClip clip = RenderSoundRecipe(recipe, "fuzz");
        for (float v : clip.samples) TV_FUZZ_REQUIRE(std::isfinite(v), "every sample is a number");
    } catch (const SoundRecipeError& e) {
        TV_FUZZ_REQUIRE(*e.what() != '\0', "a recipe refused while rendering says why");
    }
    return 0;
}
