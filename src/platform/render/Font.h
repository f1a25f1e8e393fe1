#pragma once
// A TrueType font on the CPU: metrics for layout and glyph bitmaps for the atlas. Sizes
// are the em size in pixels (what a UI calls the font size).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::gfx {

enum class FontFace : uint8_t { Regular, Bold };

struct LineMetrics {
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, negative
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int xoff = 0, yoff = 0;      // from the pen position on the baseline to the top-left pixel
    std::vector<uint8_t> alpha;  // width × height coverage
};

class Font {
  public:
    // Reads a .ttf file; on failure returns null and says why (path included) in `error`.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    // The game's two faces from the font folder: the one the build copies (TOLVARA_FONT_DIR)
    // unless SetFolder named another (an installed game's).
    static std::string DefaultPath(FontFace face);
    static void SetFolder(std::string folder);
    ~Font();

    const std::string& Path() const { return path_; }
    LineMetrics Metrics(float pixelSize) const;
    // Glyph of a code point; the font's missing-glyph box (0) when it has none.
    int GlyphIndex(uint32_t codepoint) const;
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int left, int right, float pixelSize) const;
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace tv::gfx
