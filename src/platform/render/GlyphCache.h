#pragma once
// The glyphs of every face and size, on alpha pages filled on demand (internal to
// platform/render; needs a current context). Glyphs are drawn at exactly the pixel size asked
// for, so text is sharp at any window size.
//
// The first page is the fonts' common page and stays; a page opened once the others are full
// can be dropped when no one draws from it any more (the renderer's holdings say when), and
// its glyphs are drawn again the next time they are asked for.

#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "platform/render/Font.h"

namespace tv::gfx {

struct GlyphSlot {
    glm::vec2 uv0{0}, uv1{0};
    int width = 0, height = 0, xoff = 0, yoff = 0;
    uint32_t page = 0;  // which page holds it (numbers are never reused)
};

class GlyphCache {
  public:
    static constexpr int kPageSize = 1024;
    // With every page full, they all start over (rare: many sizes after much resizing).
    static constexpr int kMaxPages = 16;

    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The glyph's place, rasterised and uploaded the first time it is asked for.
    const GlyphSlot& Get(const Font& font, FontFace face, int px, int glyph);
    // The glyph's outline, `width` pixels around it, as eight copies of the glyph moved that far
    // (across and diagonally) laid over one another at `alpha` each would cover (the coverage
    // holds the alpha: draw it opaque): drawn once instead of eight times. Its place is `width` rounded up,
    // and a pixel, above and left of the glyph's.
    const GlyphSlot& GetOutline(const Font& font, FontFace face, int px, int glyph, float width, float alpha);
    // The page's texture; 0 once the page has gone.
    GLuint Texture(uint32_t page) const;
    uint32_t CommonPage() const { return pages_.front().id; }
    // The page goes with its glyphs (never the common page).
    void DropPage(uint32_t page);
    size_t PageCount() const { return pages_.size(); }

  private:
    struct Page {
        uint32_t id = 0;
        GLuint texture = 0;
        int penX = 1, penY = 1, rowHeight = 0;
    };
    // Room for a w × h glyph on the page (moving its pen), or false when it is full.
    static bool Place(Page& page, int w, int h, int& x, int& y);
    Page OpenPage();
    // Puts a w × h coverage picture on a page (opening or starting over pages as needed).
    GlyphSlot Upload(int w, int h, const uint8_t* alpha);

    std::vector<Page> pages_;  // the common page first
    size_t fill_ = 0;          // the page new glyphs go to
    uint32_t nextPage_ = 1;
    std::unordered_map<uint64_t, GlyphSlot> slots_;
    std::unordered_map<uint64_t, GlyphSlot> outlines_;
};

}  // namespace tv::gfx
