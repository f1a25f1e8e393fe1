#pragma once
// RGBA8 pictures on the CPU: procedural textures made in code, read-back frames, PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom

    Image() = default;
    Image(int w, int h, Rgba fill = Rgba(0, 0, 0, 1));
    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Set(int x, int y, Rgba c);
    Rgba Get(int x, int y) const;
};

// Writes a PNG; on failure returns false and says why in `error` (path included).
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);

// Procedural textures.
Image MakeCheckerImage(int size, int cellsPerSide, Rgba a, Rgba b);
// Runway surface: asphalt with a dashed centre line and edge stripes, u across, v along.
Image MakeRunwayImage(int width, int height, Rgba asphalt, Rgba paint);
// Stripes across v (hazard bands, windsock): `bands` alternating bands.
Image MakeStripesImage(int size, int bands, Rgba a, Rgba b);
// Grey ground detail that tiles seamlessly: a few octaves of noise around mid-grey (0.5).
Image MakeGroundDetailImage(int size);
// White disc fading to transparent at the rim, for particles.
Image MakeSoftDotImage(int size);

}  // namespace tv::gfx
