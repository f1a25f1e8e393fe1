// Draws the sprite art of an asset folder into PNG files, to look at a picture while it is
// being drawn: each one at its own size (OUTDIR/<name>.png) and all of them side by side on
// one sheet (OUTDIR/sheet.png), on a checkerboard so clear pixels show.
//   tolvara_sprite_sheet OUTDIR [ASSETS] [NAME-PART...]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/SpriteArt.h"

namespace fs = std::filesystem;
using namespace tv::gfx;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tolvara_sprite_sheet OUTDIR [ASSETS] [NAME-PART...]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path root = fs::path(argc > 2 ? argv[2] : TOLVARA_ASSET_DIR) / "sprites";
    std::vector<std::string> only(argv + std::min(argc, 3), argv + argc);
    fs::create_directories(out);
    std::vector<Image> drawn;
    int failed = 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).replace_extension().generic_string();
        if (!only.empty() && std::none_of(only.begin(), only.end(), [&](const std::string& p) {
                return name.find(p) != std::string::npos;
            }))
            continue;
        SpriteArtResult r = LoadSpriteArtFile(file.string(), name);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            ++failed;
            continue;
        }
        Image img = RasterizeSpriteArt(r.art);
        fs::path png = out / (name + ".png");
        fs::create_directories(png.parent_path());
        std::string error;
        if (!SavePng(img, png.string(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
        drawn.push_back(std::move(img));
    }
    // The sheet: rows of pictures scaled down to at most 400 pixels, on grey squares.
    constexpr int kCell = 400, kPad = 8, kAcross = 5;
    const int rows = (int(drawn.size()) + kAcross - 1) / kAcross;
    if (rows == 0) return failed ? 1 : 0;
    Image sheet(kAcross * kCell, rows * kCell, Rgba(0.5f, 0.5f, 0.5f, 1));
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (((x / 16) + (y / 16)) % 2) sheet.Set(x, y, Rgba(0.62f, 0.62f, 0.62f, 1));
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Image& img = drawn[i];
        const float k = std::min(1.0f, float(kCell - 2 * kPad) / float(std::max(img.width, img.height)));
        const int ox = int(i % kAcross) * kCell + kPad, oy = int(i / kAcross) * kCell + kPad;
        for (int y = 0; y < int(float(img.height) * k); ++y)
            for (int x = 0; x < int(float(img.width) * k); ++x) {
                Rgba s = img.Get(std::min(img.width - 1, int(float(x) / k)),
                                 std::min(img.height - 1, int(float(y) / k)));
                Rgba d = sheet.Get(ox + x, oy + y);
                sheet.Set(ox + x, oy + y, Rgba(glm::vec3(s) * s.a + glm::vec3(d) * (1 - s.a), 1));
            }
    }
    std::string error;
    if (!SavePng(sheet, (out / "sheet.png").string(), &error)) std::fprintf(stderr, "%s\n", error.c_str());
    return failed ? 1 : 0;
}
