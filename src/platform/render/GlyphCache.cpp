/*
 * Keeps rasterised glyphs in one single-channel texture and remembers where each was put. Get
 * looks a glyph up by face, size and index; on a miss it rasterises through Font, packs the bitmap
 * left to right in rows, uploads it and stores the slot. The pen, the row height and the slot map
 * describe the same texture, so they must be reset together.
 */
#include "platform/render/GlyphCache.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"

namespace tv::gfx {

GlyphCache::GlyphCache() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<uint8_t> zero(size_t(kSize) * kSize, 0);
    // Rows are tightly packed bytes; with the default alignment of 4, a row 5 pixels wide would be
    // read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphCache::~GlyphCache() {
    glDeleteTextures(1, &texture_);
}

const GlyphSlot& GlyphCache::Get(const Font& font, FontFace face, int px, int glyph) {
    // Face sits in the top 8 bits, size in the next 24, glyph in the low 32. The font itself is
    // not part of the key, so a face must stand for the same font throughout.
    uint64_t key = (uint64_t(face) << 56) | (uint64_t(uint32_t(px)) << 32) | uint32_t(glyph);
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    GlyphBitmap bmp = font.Rasterize(glyph, float(px));
    GlyphSlot slot;
    slot.width = bmp.width;
    slot.height = bmp.height;
    slot.xoff = bmp.xoff;
    slot.yoff = bmp.yoff;
    if (bmp.width > 0 && bmp.height > 0 && bmp.width < kSize && bmp.height < kSize) {
        // Starts a new row when the glyph and its one-texel gap do not fit: 2040 + 10 + 1 passes
        // 2048.
        if (penX_ + bmp.width + 1 > kSize) {
            penX_ = 0;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + bmp.height + 1 > kSize) {
            // Full: start over. Rare (many sizes after resizing); costs a re-rasterise.
            Log::Warning("Glyph atlas full; clearing it");
            // This ends the life of references returned earlier, and their texture areas will be
            // reused.
            slots_.clear();
            penX_ = penY_ = rowHeight_ = 0;
        }
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, bmp.width, bmp.height, GL_RED, GL_UNSIGNED_BYTE,
                        bmp.alpha.data());
        slot.uv0 = glm::vec2(float(penX_), float(penY_)) / float(kSize);
        slot.uv1 = glm::vec2(float(penX_ + bmp.width), float(penY_ + bmp.height)) / float(kSize);
        penX_ += bmp.width + 1;
        rowHeight_ = std::max(rowHeight_, bmp.height);
    } else {
        // Blank or oversized glyphs are stored with zero size too, so they are not rasterised
        // again while the slot lasts.
        slot.width = slot.height = 0;
    }
    // References to unordered_map elements survive a rehash, so the result outlives later
    // insertions.
    return slots_.emplace(key, slot).first->second;
}

}  // namespace tv::gfx
