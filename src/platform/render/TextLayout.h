#pragma once
// Placing text in a rectangle: UTF-8, explicit line breaks, word wrapping, alignment.
// Pure CPU work, so the interface layer can measure and tests can check it without a window.

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/RenderTypes.h"

namespace tv::gfx {

enum class AlignH : uint8_t { Left, Center, Right };
enum class AlignV : uint8_t { Top, Middle, Bottom };

struct TextLayoutOptions {
    float size = 24.0f;  // em size in pixels
    AlignH alignH = AlignH::Left;
    AlignV alignV = AlignV::Top;
    bool wrap = true;          // break lines at spaces to fit the rectangle's width
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct PlacedGlyph {
    int glyph = 0;
    char32_t codepoint = 0;
    glm::vec2 pen{0};  // pen position on the baseline, pixels
    int line = 0;
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float width = 0;     // without trailing spaces
    float baseline = 0;  // y of the baseline
    float left = 0;      // x where the line starts after alignment
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces included (they carry no picture)
    std::vector<TextLine> lines;
    glm::vec2 size{0};  // widest line × height of all lines
    Rect bounds;        // where the lines sit inside (or beyond) the box
};

// Invalid bytes become U+FFFD; text from files never breaks layout.
std::u32string DecodeUtf8(std::string_view text);

TextLayout LayoutText(const Font& font, std::string_view utf8, const Rect& box,
                      const TextLayoutOptions& options);
// Width and height of the text; maxWidth > 0 wraps it at that width.
glm::vec2 MeasureText(const Font& font, std::string_view utf8, float size, float maxWidth = 0,
                      float lineSpacing = 1.0f);

}  // namespace tv::gfx
