#include "platform/render/GlyphCache.h"

#include <algorithm>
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
    std::vector<uint8_t> zero(size_t(kPageSize) * kPageSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return p;
}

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
    auto it = std::find_if(pages_.begin() + 1, pages_.end(), [&](const Page& p) { return p.id == page; });
    if (it == pages_.end()) return;
    glDeleteTextures(1, &it->texture);
    const size_t at = size_t(it - pages_.begin());
    pages_.erase(it);
    if (fill_ > at || fill_ == pages_.size()) --fill_;
    std::erase_if(slots_, [&](const auto& entry) { return entry.second.page == page; });
}

const GlyphSlot& GlyphCache::Get(const Font& font, FontFace face, int px, int glyph) {
    uint64_t key = (uint64_t(face) << 56) | (uint64_t(uint32_t(px)) << 32) | uint32_t(glyph);
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    GlyphBitmap bmp = font.Rasterize(glyph, float(px));
    GlyphSlot slot;
    slot.width = bmp.width;
    slot.height = bmp.height;
    slot.xoff = bmp.xoff;
    slot.yoff = bmp.yoff;
    if (bmp.width > 0 && bmp.height > 0 && bmp.width + 2 < kPageSize && bmp.height + 2 < kPageSize) {
        int x = 0, y = 0;
        while (!Place(pages_[fill_], bmp.width, bmp.height, x, y)) {
            if (fill_ + 1 < pages_.size()) {
                ++fill_;  // emptied by a start-over
            } else if (int(pages_.size()) < kMaxPages) {
                pages_.push_back(OpenPage());
                fill_ = pages_.size() - 1;
            } else {
                // Every page full: they all start over, keeping their numbers (and so their holders).
                Log::Warning("Glyph pages full; clearing them");
                slots_.clear();
                for (Page& p : pages_) p.penX = p.penY = 1, p.rowHeight = 0;
                fill_ = 0;
            }
        }
        Page& page = pages_[fill_];
        glBindTexture(GL_TEXTURE_2D, page.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bmp.width, bmp.height, GL_RED, GL_UNSIGNED_BYTE,
                        bmp.alpha.data());
        slot.uv0 = glm::vec2(float(x), float(y)) / float(kPageSize);
        slot.uv1 = glm::vec2(float(x + bmp.width), float(y + bmp.height)) / float(kPageSize);
        slot.page = page.id;
    } else {
        slot.width = slot.height = 0;
    }
    return slots_.emplace(key, slot).first->second;
}

}  // namespace tv::gfx
