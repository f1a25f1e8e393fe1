/*
 * Turns UTF-8 text into glyphs placed in a box, and measures text by the same route. LayoutText
 * decodes the string, splits it at newlines, wraps each paragraph into lines, then aligns the
 * block vertically and each line horizontally. Measurer and the placing loop apply the same tab,
 * kerning and advance rules; change them together, or wrapping and alignment will disagree with
 * the drawn glyphs. Nothing is clipped or scaled, so text too tall for the box runs over its
 * edges.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Utf8.h"

namespace tv::gfx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

struct Measurer {
    const Font& font;
    float size;

    float Width(std::u32string_view s) const {
        // Kerning belongs to a pair of glyphs, so -1 marks the start of the line, where there is
        // no left neighbour. Tabs measure as one space.
        float w = 0;
        int prev = -1;
        for (char32_t c : s) {
            int g = font.GlyphIndex(c == U'\t' ? U' ' : c);
            if (prev >= 0) w += font.Kerning(prev, g, size);
            w += font.Advance(g, size);
            prev = g;
        }
        return w;
    }
    // Leaves trailing spaces out, so they neither force a wrap nor pull centred and right-aligned
    // lines off their place.
    float WidthTrimmed(std::u32string_view s) const {
        size_t end = s.size();
        while (end > 0 && IsSpace(s[end - 1])) --end;
        return Width(s.substr(0, end));
    }
};

// A word that alone is wider than the box is split between characters.
void BreakLongWord(const Measurer& m, std::u32string_view word, float maxWidth,
                   std::vector<std::u32string>& lines, std::u32string& line) {
    for (char32_t c : word) {
        std::u32string next = line + c;
        // The check for an empty line lets a character wider than the box stand alone instead of
        // pushing empty lines. With characters 10 wide and a box of 25, "abcde" pushes "ab" and
        // "cd" and leaves "e" in `line`, where the next word can follow it.
        if (!line.empty() && m.Width(next) > maxWidth) {
            lines.push_back(line);
            line = std::u32string(1, c);
        } else {
            line = std::move(next);
        }
    }
}

void WrapParagraph(const Measurer& m, std::u32string_view para, float maxWidth,
                   std::vector<std::u32string>& lines) {
    // A width of zero or less means no wrapping; LayoutText passes 0 for that.
    if (maxWidth <= 0) {
        lines.emplace_back(para);
        return;
    }
    std::u32string line;
    size_t i = 0;
    while (i < para.size()) {
        // Each round takes a run of spaces and the word after it. With room for three equal
        // characters, "ab cd" first gives "ab"; "ab cd" is then too wide, so "ab" is pushed and
        // "cd" starts the next line without the space.
        size_t spaceStart = i;
        while (i < para.size() && IsSpace(para[i])) ++i;
        size_t wordStart = i;
        while (i < para.size() && !IsSpace(para[i])) ++i;
        std::u32string_view spaces = para.substr(spaceStart, wordStart - spaceStart);
        std::u32string_view word = para.substr(wordStart, i - wordStart);
        // Leading spaces of a paragraph stay (indentation); spaces at a wrap point go.
        std::u32string candidate = line;
        if (!line.empty() || spaceStart == 0) candidate.append(spaces);
        candidate.append(word);
        if (m.WidthTrimmed(candidate) <= maxWidth) {
            line = std::move(candidate);
        } else if (line.empty()) {
            // No earlier line can be closed here, so the indentation and word are split together.
            BreakLongWord(m, candidate, maxWidth, lines, line);
        } else {
            lines.push_back(line);
            line.clear();
            if (m.Width(word) > maxWidth)
                BreakLongWord(m, word, maxWidth, lines, line);
            else
                line.assign(word);
        }
    }
    // Also runs for an empty paragraph, so blank lines keep their height and LayoutText has at
    // least one line to count.
    lines.push_back(line);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each decoding step uses at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8::SequenceAt(s, i, cp);
        // A malformed byte becomes one replacement character and is stepped over alone, so
        // decoding moves on and picks up at the next good sequence.
        out.push_back(n ? cp : kReplacement);
        i += n ? n : 1;
    }
    return out;
}

TextLayout LayoutText(const Font& font, std::string_view utf8, const Rect& box, const TextLayoutOptions& o) {
    TextLayout layout;
    const Measurer m{font, o.size};
    const std::u32string text = DecodeUtf8(utf8);

    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string_view para(text.data() + start,
                                 (nl == std::u32string::npos ? text.size() : nl) - start);
        // Drops the carriage return of a CRLF line end, which would otherwise be laid out as a
        // glyph.
        if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
        WrapParagraph(m, para, o.wrap ? box.width : 0.0f, lines);
        // Tested after wrapping, so the text behind the last newline counts too: "a\n" gives two
        // lines, the second empty.
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    const LineMetrics lm = font.Metrics(o.size);
    const float lineHeight = lm.LineHeight() * o.lineSpacing;
    // Line spacing applies between baselines, not after the last line. Three lines of height 20
    // with ascent 12 and descent -4 take 2 * 20 + 16 = 56.
    const float textHeight = float(lines.size() - 1) * lineHeight + (lm.ascent - lm.descent);
    float top = box.y;
    // Text taller than the box sticks out equally at both ends: 56 in a box of 40 starts 8 above
    // it.
    if (o.alignV == AlignV::Middle) top = box.y + (box.height - textHeight) * 0.5f;
    if (o.alignV == AlignV::Bottom) top = box.y + box.height - textHeight;

    float widest = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        TextLine line;
        line.width = m.WidthTrimmed(lines[li]);
        // Whole pixels for baselines and line starts keep glyph bitmaps sharp.
        line.baseline = std::round(top + lm.ascent + float(li) * lineHeight);
        float left = box.x;
        if (o.alignH == AlignH::Center) left = box.x + (box.width - line.width) * 0.5f;
        if (o.alignH == AlignH::Right) left = box.x + box.width - line.width;
        line.left = std::round(left);
        line.firstGlyph = layout.glyphs.size();
        float pen = line.left;
        int prev = -1;
        for (char32_t c : lines[li]) {
            int g = font.GlyphIndex(c == U'\t' ? U' ' : c);
            if (prev >= 0) pen += font.Kerning(prev, g, o.size);
            // Keeps the original character beside the glyph, so a tab is still a tab here although
            // it is drawn as a space.
            layout.glyphs.push_back(PlacedGlyph{g, c, {pen, line.baseline}, int(li)});
            pen += font.Advance(g, o.size);
            prev = g;
        }
        line.glyphCount = layout.glyphs.size() - line.firstGlyph;
        widest = std::max(widest, line.width);
        layout.lines.push_back(line);
    }
    layout.size = {widest, textHeight};
    float minLeft = box.x;
    if (!layout.lines.empty()) {
        minLeft = layout.lines[0].left;
        for (const TextLine& l : layout.lines) minLeft = std::min(minLeft, l.left);
    }
    // `widest` is not rounded but the line starts are, so the bounds can differ from the exact
    // position by up to half a pixel.
    layout.bounds = Rect{minLeft, top, widest, textHeight};
    return layout;
}

glm::vec2 MeasureText(const Font& font, std::string_view utf8, float size, float maxWidth,
                      float lineSpacing) {
    TextLayoutOptions o;
    o.size = size;
    o.wrap = maxWidth > 0;
    o.lineSpacing = lineSpacing;
    // Alignment moves lines but does not change the size, so a box of zero height is enough.
    return LayoutText(font, utf8, Rect{0, 0, maxWidth, 0}, o).size;
}

}  // namespace tv::gfx
