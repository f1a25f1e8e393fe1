/*
 * Keeps rasterised glyphs and outlines in one-channel textures and remembers where each landed.
 * Get and GetOutline look up a packed key in their own map; on a miss they build the picture and
 * hand it to Upload, which finds room through Place, opening a page or starting them all over when
 * there is none. A slot carries a page number that Texture turns into a GL name. Both maps share
 * the pages, so dropping a page or starting over has to clean both.
 */
#include "platform/render/GlyphCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Log.h"

namespace tv::gfx {

GlyphCache::GlyphCache() {
    pages_.push_back(OpenPage());
}

GlyphCache::~GlyphCache() {
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
}

GlyphCache::Page GlyphCache::OpenPage() {
    Page p;
    p.id = nextPage_++;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Without data the texture's contents would be undefined, and linear filtering reads the gaps
    // between glyphs.
    std::vector<uint8_t> zero(size_t(kPageSize) * kPageSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return p;
}

// Fills the page in rows, leaving a pixel between glyphs so that filtering at one's edge does not
// reach the next. With the pen at x 1000, a glyph 30 wide would pass 1024, so it starts a new row
// at x 1. Even a false return may have moved the pen to a new row.
bool GlyphCache::Place(Page& page, int w, int h, int& x, int& y) {
    if (page.penX + w + 1 > kPageSize) {
        page.penX = 1;
        page.penY += page.rowHeight + 1;
        page.rowHeight = 0;
    }
    if (page.penY + h + 1 > kPageSize) return false;
    x = page.penX;
    y = page.penY;
    page.penX += w + 1;
    page.rowHeight = std::max(page.rowHeight, h);
    return true;
}

GLuint GlyphCache::Texture(uint32_t page) const {
    for (const Page& p : pages_)
        if (p.id == page) return p.texture;
    return 0;
}

void GlyphCache::DropPage(uint32_t page) {
    // The search starts after the common page, so asking for that one does nothing.
    auto it = std::find_if(pages_.begin() + 1, pages_.end(), [&](const Page& p) { return p.id == page; });
    if (it == pages_.end()) return;
    glDeleteTextures(1, &it->texture);
    const size_t at = size_t(it - pages_.begin());
    pages_.erase(it);
    // Keeps fill_ on an existing page. With three pages and fill_ at 2, dropping index 1 moves the
    // filling page down to 1; dropping index 2 leaves fill_ equal to the new size, so it steps
    // back to 1.
    if (fill_ > at || fill_ == pages_.size()) --fill_;
    std::erase_if(slots_, [&](const auto& entry) { return entry.second.page == page; });
    std::erase_if(outlines_, [&](const auto& entry) { return entry.second.page == page; });
}

GlyphSlot GlyphCache::Upload(int w, int h, const uint8_t* alpha) {
    GlyphSlot slot;
    slot.width = w;
    slot.height = h;
    // A picture too big for an empty page would keep the loop below starting over for ever. The
    // refused slot keeps page 0, which no page has, as numbers start from 1.
    if (w <= 0 || h <= 0 || w + 2 >= kPageSize || h + 2 >= kPageSize) {
        slot.width = slot.height = 0;
        return slot;
    }
    int x = 0, y = 0;
    while (!Place(pages_[fill_], w, h, x, y)) {
        if (fill_ + 1 < pages_.size()) {
            ++fill_;  // emptied by a start-over
        } else if (int(pages_.size()) < kMaxPages) {
            pages_.push_back(OpenPage());
            fill_ = pages_.size() - 1;
        } else {
            // Every page full: they all start over, keeping their numbers (and so their holders).
            Log::Warning("Glyph pages full; clearing them");
            slots_.clear();
            outlines_.clear();
            for (Page& p : pages_) p.penX = p.penY = 1, p.rowHeight = 0;
            fill_ = 0;
        }
    }
    Page& page = pages_[fill_];
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Rows are w bytes without padding; the default alignment of 4 would skew widths that are not
    // multiples of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha);
    slot.uv0 = glm::vec2(float(x), float(y)) / float(kPageSize);
    slot.uv1 = glm::vec2(float(x + w), float(y + h)) / float(kPageSize);
    slot.page = page.id;
    return slot;
}

const GlyphSlot& GlyphCache::Get(const Font& font, FontFace face, int px, int glyph) {
    uint64_t key = (uint64_t(face) << 56) | (uint64_t(uint32_t(px)) << 32) | uint32_t(glyph);
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    GlyphBitmap bmp = font.Rasterize(glyph, float(px));
    GlyphSlot slot = Upload(bmp.width, bmp.height, bmp.alpha.data());
    slot.xoff = bmp.xoff;
    slot.yoff = bmp.yoff;
    // Stored only after Upload, which may clear this map. Empty glyphs are stored too, so they are
    // not rasterised again. The reference holds until DropPage or a start-over erases the entry.
    return slots_.emplace(key, slot).first->second;
}

const GlyphSlot& GlyphCache::GetOutline(const Font& font, FontFace face, int px, int glyph, float width,
                                        float alpha) {
    // The picture is built from the rounded width and alpha, so requests that round alike can
    // share one entry.
    const uint32_t quarters =
        uint32_t(std::clamp(std::lround(width * 4.0f), 2L, 255L));  // at least half a pixel
    const uint32_t a = uint32_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const uint64_t key = (uint64_t(face) << 56) | (uint64_t(uint32_t(px) & 0x1FF) << 47) |
                         (uint64_t(quarters) << 39) | (uint64_t(a) << 31) | (uint32_t(glyph) & 0x7FFFFFFFu);
    auto it = outlines_.find(key);
    if (it != outlines_.end()) return it->second;
    const GlyphBitmap bmp = font.Rasterize(glyph, float(px));
    const float r = float(quarters) / 4.0f, d = r * 0.7071f, cover = float(a) / 255.0f;
    // A width of 1.5 gives r 1.5 and a pad of 3: two pixels for the furthest copy and one to
    // spare.
    const int pad = int(std::ceil(r)) + 1, w = bmp.width + 2 * pad, h = bmp.height + 2 * pad;
    // The glyph's coverage at a point in its own pixels, as the page's linear filter reads it
    // (nothing outside the glyph's rectangle, as the quad drawn there covers nothing beyond it).
    auto at = [&](float sx, float sy) {
        if (sx < 0 || sy < 0 || sx >= float(bmp.width) || sy >= float(bmp.height)) return 0.0f;
        // Texel centres lie at half pixels: sx 2.5 reads texel 2 alone, and 3.0 reads halfway
        // between 2 and 3.
        const float fx = sx - 0.5f, fy = sy - 0.5f;
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        auto texel = [&](int x, int y) {
            x = std::clamp(x, 0, bmp.width - 1);
            y = std::clamp(y, 0, bmp.height - 1);
            return float(bmp.alpha[size_t(y) * size_t(bmp.width) + size_t(x)]) / 255.0f;
        };
        const float top = texel(x0, y0) + (texel(x0 + 1, y0) - texel(x0, y0)) * tx;
        const float bottom = texel(x0, y0 + 1) + (texel(x0 + 1, y0 + 1) - texel(x0, y0 + 1)) * tx;
        return top + (bottom - top) * ty;
    };
    const glm::vec2 offsets[] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    std::vector<uint8_t> out(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0);
    if (bmp.width > 0 && bmp.height > 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float clear = 1.0f;  // what the eight copies let through, one over another
                for (glm::vec2 o : offsets)
                    clear *= 1.0f - cover * at(float(x - pad) + 0.5f - o.x, float(y - pad) + 0.5f - o.y);
                // At cover 0.5, where all eight copies are solid, clear is 1/256 and the pixel
                // becomes 254.
                out[size_t(y) * size_t(w) + size_t(x)] =
                    uint8_t(std::lround(std::clamp(1.0f - clear, 0.0f, 1.0f) * 255.0f));
            }
    }
    GlyphSlot slot = bmp.width > 0 && bmp.height > 0 ? Upload(w, h, out.data()) : GlyphSlot{};
    slot.xoff = bmp.xoff - pad;
    slot.yoff = bmp.yoff - pad;
    return outlines_.emplace(key, slot).first->second;
}

}  // namespace tv::gfx
