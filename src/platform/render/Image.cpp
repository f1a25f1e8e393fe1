/*
 * Holds RGBA8 pictures in memory, makes the procedural ones and writes them as PNG. The generators
 * work pixel by pixel with float colours and store them through Set, which rounds to bytes. Their
 * patterns depend only on the arguments, so the same call gives the same picture.
 */
#include "platform/render/Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace tv::gfx {

namespace {
uint8_t ToByte(float v) {
    // Clamping comes first because a value above 1 would wrap round in a byte. Rounding turns 0.5
    // into 128, which Get reads back as 0.502.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Negative sizes become 0, which leaves an image that Empty reports and SavePng refuses.
Image::Image(int w, int h, Rgba fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Set(x, y, fill);
}

void Image::Set(int x, int y, Rgba c) {
    // At does no range check, so x and y must lie inside the image.
    uint8_t* p = At(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Rgba Image::Get(int x, int y) const {
    const uint8_t* p = At(x, y);
    return Rgba(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.Empty()) {
        if (error) *error = "cannot write " + path + ": the image is empty";
        return false;
    }
    // Cleared so that a leftover value from an earlier call is not reported as the reason; if the
    // write fails without setting errno, the message holds the path alone.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

Image MakeCheckerImage(int size, int cells, Rgba a, Rgba b) {
    Image img(size, size);
    cells = std::max(cells, 1);
    // Multiplying before dividing keeps the integer cell number right: with size 64 and 8 cells, x
    // = 8 to 15 is cell 1. Odd sums of column and row take b.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.Set(x, y, ((x * cells / size + y * cells / size) % 2) ? b : a);
    return img;
}

Image MakeRunwayImage(int width, int height, Rgba asphalt, Rgba paint) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The half offset samples pixel centres, which keeps the markings symmetrical across
            // the strip.
            float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
            bool edge = (u > 0.04f && u < 0.07f) || (u > 0.93f && u < 0.96f);
            // Eight dashes along the length, painted for 55% of their period: at height 800 that
            // is the first 55 rows of each 100.
            bool centre = std::fabs(u - 0.5f) < 0.015f && std::fmod(v * 8.0f, 1.0f) < 0.55f;
            // A little grain so a long strip does not look like a flat colour.
            float grain = 0.96f + 0.04f * float((x * 7919 + y * 104729) % 17) / 16.0f;
            Rgba c = (edge || centre) ? paint : Rgba(glm::vec3(asphalt) * grain, asphalt.a);
            img.Set(x, y, c);
        }
    }
    return img;
}

Image MakeStripesImage(int size, int bands, Rgba a, Rgba b) {
    Image img(size, size);
    bands = std::max(bands, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.Set(x, y, (y * bands / size) % 2 ? b : a);
    return img;
}

Image MakeSoftDotImage(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p((float(x) + 0.5f) / float(size) * 2.0f - 1.0f,
                        (float(y) + 0.5f) / float(size) * 2.0f - 1.0f);
            float r = glm::length(p);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Alpha follows a smooth curve: 1 at the centre, 0.5 at half the radius, 0 from the
            // rim out. The colour stays white even where alpha is 0, so texture filtering brings
            // in no dark fringe.
            img.Set(x, y, Rgba(1, 1, 1, a * a * (3.0f - 2.0f * a)));
        }
    }
    return img;
}

namespace {
// Value noise repeating every `period` lattice cells, so the picture tiles.
float TiledNoise(float x, float y, int period, uint32_t seed) {
    // The double modulo also wraps negative cells: with period 8, -1 becomes 7 and 8 becomes 0, so
    // opposite borders use the same values.
    auto lattice = [&](int ix, int iy) {
        uint32_t h = uint32_t((ix % period + period) % period) * 0x85EBCA77u ^
                     uint32_t((iy % period + period) % period) * 0xC2B2AE3Du ^ seed * 0x9E3779B1u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return float(h & 0xffff) / 65535.0f;
    };
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float tx = x - float(ix), ty = y - float(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}
}  // namespace

Image MakeGroundDetailImage(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float v = 0, amplitude = 0.5f, total = 0;
            for (int o = 0, cells = 8; o < 4; ++o, cells *= 2, amplitude *= 0.55f) {
                // Scales the full width to exactly `cells` lattice cells, which is also the period
                // passed on; the tiling depends on the two matching.
                float s = float(cells) / float(size);
                v += (TiledNoise(float(x) * s, float(y) * s, cells, uint32_t(o + 11)) - 0.5f) * amplitude;
                total += amplitude;
            }
            // v / total lies within ±0.5, and 1.6 widens the contrast: 0.2 becomes 0.82, while the
            // extremes are clamped.
            float g = std::clamp(0.5f + v / total * 1.6f, 0.0f, 1.0f);
            img.Set(x, y, Rgba(g, g, g, 1));
        }
    }
    return img;
}

}  // namespace tv::gfx
