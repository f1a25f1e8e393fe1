/*
 * Loads a TrueType file into memory and answers layout and bitmap questions about it through
 * stb_truetype. Load is the way to get a Font: it reads the bytes, lets stb_truetype index them,
 * and hands over an object whose later queries are const. Metrics, advances, kerning and bitmaps
 * share one em-to-pixel scale, so they agree with one another at a given size.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace tv::gfx {

struct Font::Impl {
    std::vector<unsigned char> data;  // stbtt keeps pointers into it
    stbtt_fontinfo info{};
};

namespace {
// A function-local static is built on first use, so a path can be asked for during start-up of
// other globals. SetFolder affects only paths built after it.
std::string& Folder() {
    static std::string folder = TOLVARA_FONT_DIR;
    return folder;
}
}  // namespace

std::string Font::DefaultPath(FontFace face) {
    return Folder() + (face == FontFace::Bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

void Font::SetFolder(std::string folder) {
    Folder() = std::move(folder);
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the font file";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Data shorter than 12 bytes gets -1 and takes the same error path as a file with no font in
    // it.
    int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        if (error) *error = path + ": not a TrueType font";
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<Font> font(new Font());
    // Only the pointer moves; Impl stays put, so info's pointers into data remain valid.
    font->impl_ = std::move(impl);
    font->path_ = path;
    return font;
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

LineMetrics Font::Metrics(float px) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // Font units to pixels: with 2048 units per em, px = 16 gives 1/128, so an ascent of 1920
    // becomes 15 pixels.
    float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
    return {float(ascent) * s, float(descent) * s, float(gap) * s};
}

int Font::GlyphIndex(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, int(codepoint));
}

float Font::Advance(int glyph, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return float(advance) * stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

float Font::Kerning(int left, int right, float px) const {
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

GlyphBitmap Font::Rasterize(int glyph, float px) const {
    GlyphBitmap g;
    float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box has y growing downwards from the baseline, so yoff is negative for a glyph that
    // rises above it.
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.xoff = x0;
    g.yoff = y0;
    // A glyph without ink, such as a space, ends here with zero size and no pixels.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.alpha.resize(size_t(g.width) * size_t(g.height));
    stbtt_MakeGlyphBitmap(&impl_->info, g.alpha.data(), g.width, g.height, g.width, s, s, glyph);
    return g;
}

}  // namespace tv::gfx
