// Compares two screenshots of the smoke test: both must show a picture (not one flat
// colour) and the region given must differ between them.
//   tolvara_png_check BEFORE.png AFTER.png X Y W H      (pixels, origin top-left)
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
struct Png {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    // Also runs after a failed load, where freeing null does nothing. Pass Png by reference, since
    // a copy would free the same pixels twice.
    ~Png() { stbi_image_free(data); }
};

bool Load(const char* path, Png& p) {
    int n = 0;
    // Forces three channels whatever the file holds, which the index arithmetic below relies on; n
    // gets the file's own count.
    p.data = stbi_load(path, &p.w, &p.h, &n, 3);
    if (!p.data) std::fprintf(stderr, "%s: cannot read the PNG\n", path);
    return p.data != nullptr;
}

// Standard deviation over all channel bytes together, as the mean of squares less the squared
// mean: half 100 and half 120 gives 10, which passes the limit of 8 in main.
double Spread(const Png& p) {
    double sum = 0, sq = 0;
    size_t n = static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 3;
    for (size_t i = 0; i < n; ++i) {
        sum += p.data[i];
        sq += p.data[i] * p.data[i];
    }
    double mean = sum / static_cast<double>(n);
    return std::sqrt(sq / static_cast<double>(n) - mean * mean);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s BEFORE.png AFTER.png X Y W H\n", argv[0]);
        return 2;
    }
    Png a, b;
    if (!Load(argv[1], a) || !Load(argv[2], b)) return 1;
    // Equal sizes let one index address the same pixel in both pictures.
    if (a.w != b.w || a.h != b.h) {
        std::fprintf(stderr, "the screenshots differ in size\n");
        return 1;
    }
    for (const Png* p : {&a, &b})
        if (Spread(*p) < 8.0) {
            std::fprintf(stderr, "a screenshot is blank (one flat colour)\n");
            return 1;
        }
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    long changed = 0;
    // The region is cut off at the right and bottom edges.
    for (int j = y; j < y + h && j < a.h; ++j)
        for (int i = x; i < x + w && i < a.w; ++i) {
            size_t k = (static_cast<size_t>(j) * static_cast<size_t>(a.w) + static_cast<size_t>(i)) * 3;
            int d = std::abs(a.data[k] - b.data[k]) + std::abs(a.data[k + 1] - b.data[k + 1]) +
                    std::abs(a.data[k + 2] - b.data[k + 2]);
            // Channel differences are summed, so 10 + 10 + 10 is ignored and 11 + 10 + 10 counts.
            changed += d > 30;
        }
    std::printf("%ld pixels changed in the region\n", changed);
    if (changed < 50) {
        std::fprintf(stderr, "the press did not change the picture where it should\n");
        return 1;
    }
    return 0;
}
