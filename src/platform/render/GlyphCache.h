#pragma once
// One shared alpha atlas for every face and size, filled on demand (internal to
// platform/render; needs a current context). Glyphs are drawn at exactly the pixel size asked
// for, so text is sharp at any window size.

#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>

#include "platform/render/Font.h"

namespace tv::gfx {

struct GlyphSlot {
    glm::vec2 uv0{0}, uv1{0};
    int width = 0, height = 0, xoff = 0, yoff = 0;
};

// One shared alpha atlas for every face and size, filled on demand. Glyphs are drawn at
// exactly the pixel size asked for, so text is sharp at any window size.

class GlyphCache {
  public:
    static constexpr int kSize = 2048;

    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    GLuint Texture() const { return texture_; }
    // The glyph's place in the atlas, rasterised and uploaded the first time it is asked for.
    const GlyphSlot& Get(const Font& font, FontFace face, int px, int glyph);

  private:
    GLuint texture_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::unordered_map<uint64_t, GlyphSlot> slots_;
};

}  // namespace tv::gfx
