// Sprite art: a bad file is an error naming the field; a good one draws a picture of its own
// size, every pixel a colour, however its shapes lie.

#include "FuzzSupport.h"
#include "platform/render/SpriteArt.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    fuzz::FreshRun run;
    gfx::SpriteArtResult r = gfx::ParseSpriteArt(fuzz::Text(data, size), "fuzz.json", "fuzz");
    if (!r.ok) {
        TV_FUZZ_REQUIRE(r.error.rfind("fuzz.json", 0) == 0, "a refused picture names its file");
        return 0;
    }
    // Large pictures are fine but slow to draw: the fuzzer looks at the reader and small ones.
    if (r.art.PixelWidth() * r.art.PixelHeight() > 256 * 256) return 0;
    gfx::Image img = gfx::RasterizeSpriteArt(r.art);
    TV_FUZZ_REQUIRE(img.width == r.art.PixelWidth() && img.height == r.art.PixelHeight(), "the picture's own size");
    TV_FUZZ_REQUIRE(img.pixels.size() == size_t(img.width) * size_t(img.height) * 4, "every pixel there");
    return 0;
}
