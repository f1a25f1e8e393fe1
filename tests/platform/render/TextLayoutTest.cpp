// Text layout with the game's own font: measuring, wrapping, alignment, and text from
// files that is not valid UTF-8.

#include <gtest/gtest.h>

#include "platform/render/TextLayout.h"

namespace tv::gfx {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        font = Font::Load(Font::DefaultPath(FontFace::Regular), &error).release();
        ASSERT_NE(font, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    static std::string LineText(const TextLayout& l, size_t line) {
        std::string s;
        const TextLine& tl = l.lines[line];
        for (size_t i = tl.firstGlyph; i < tl.firstGlyph + tl.glyphCount; ++i)
            s += char(l.glyphs[i].codepoint);
        return s;
    }
    static Font* font;
};
Font* TextLayoutTest::font = nullptr;

TEST_F(TextLayoutTest, MeasureGrowsWithTextAndSize) {
    glm::vec2 ii = MeasureText(*font, "ii", 20), ww = MeasureText(*font, "WW", 20);
    EXPECT_GT(ww.x, ii.x);
    EXPECT_NEAR(MeasureText(*font, "WW", 40).x, ww.x * 2, 1.0f);
    EXPECT_FLOAT_EQ(ii.y, ww.y);  // one line, whatever the letters
    // An empty string is one empty line: zero wide, a line tall (a caret still has a height).
    glm::vec2 empty = MeasureText(*font, "", 20);
    EXPECT_EQ(empty.x, 0);
    EXPECT_FLOAT_EQ(empty.y, ii.y);
    // Trailing spaces do not count.
    EXPECT_FLOAT_EQ(MeasureText(*font, "ii   ", 20).x, ii.x);
    // Two lines are taller than one by a line height.
    LineMetrics m = font->Metrics(20);
    EXPECT_NEAR(MeasureText(*font, "ii\nii", 20).y - ii.y, m.LineHeight(), 1e-3f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const char* text = "Fly through every ring before the timer runs out";
    TextLayoutOptions o;
    o.size = 20;
    const float width = 160;
    TextLayout l = LayoutText(*font, text, Rect{0, 0, width, 400}, o);
    ASSERT_GT(l.lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_LE(l.lines[i].width, width) << LineText(l, i);
        std::string t = LineText(l, i);
        EXPECT_NE(t.front(), ' ') << "a wrapped line starts with a space";
        joined += (i ? " " : "") + t;
    }
    // Nothing is lost and no word is split.
    EXPECT_EQ(joined, text);
    // Each line took as many words as fit: the next word would not have.
    for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
        std::string next = LineText(l, i + 1);
        std::string longer = LineText(l, i) + " " + next.substr(0, next.find(' '));
        EXPECT_GT(MeasureText(*font, longer, 20).x, width) << longer;
    }
    // With wrapping off it stays on one line even past the box.
    o.wrap = false;
    EXPECT_EQ(LayoutText(*font, text, Rect{0, 0, width, 400}, o).lines.size(), 1u);
}

TEST_F(TextLayoutTest, LongWordsBreakBetweenLettersAndNewlinesBreakLines) {
    TextLayoutOptions o;
    o.size = 20;
    TextLayout l = LayoutText(*font, "Supercalifragilistic", Rect{0, 0, 60, 200}, o);
    EXPECT_GT(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, 60.0f);
    EXPECT_EQ(l.glyphs.size(), 20u);

    TextLayout two = LayoutText(*font, "Coins\r\n120", Rect{0, 0, 500, 200}, o);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(LineText(two, 0), "Coins");
    EXPECT_EQ(LineText(two, 1), "120");
    EXPECT_GT(two.lines[1].baseline, two.lines[0].baseline);
    TextLayout blank = LayoutText(*font, "a\n\nb", Rect{0, 0, 500, 200}, o);
    EXPECT_EQ(blank.lines.size(), 3u);
}

TEST_F(TextLayoutTest, AlignsInsideTheBox) {
    const Rect box{100, 50, 300, 120};
    const LineMetrics m = font->Metrics(24);
    const float textHeight = m.ascent - m.descent;
    struct Case {
        AlignH h;
        AlignV v;
        float left;      // expected line start
        float baseline;  // expected baseline
    };
    const float w = MeasureText(*font, "Garage", 24).x;
    const Case cases[] = {
        {AlignH::Left, AlignV::Top, box.x, box.y + m.ascent},
        {AlignH::Center, AlignV::Middle, box.x + (box.width - w) / 2,
         box.y + (box.height - textHeight) / 2 + m.ascent},
        {AlignH::Right, AlignV::Bottom, box.Right() - w, box.Bottom() - textHeight + m.ascent},
    };
    for (const Case& c : cases) {
        TextLayoutOptions o;
        o.size = 24;
        o.alignH = c.h;
        o.alignV = c.v;
        TextLayout l = LayoutText(*font, "Garage", box, o);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].left, c.left, 0.51f);  // whole pixels
        EXPECT_NEAR(l.lines[0].baseline, c.baseline, 0.51f);
        EXPECT_EQ(l.lines[0].baseline, std::round(l.lines[0].baseline));
        EXPECT_FLOAT_EQ(l.glyphs[0].pen.x, l.lines[0].left);
        for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].pen.x, l.glyphs[i - 1].pen.x);
    }
    // Centred lines of different widths share a centre.
    TextLayoutOptions o;
    o.size = 24;
    o.alignH = AlignH::Center;
    TextLayout l = LayoutText(*font, "Play\nSettings", box, o);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].left + l.lines[0].width / 2, l.lines[1].left + l.lines[1].width / 2, 1.0f);
}

TEST(Utf8, DecodesTextAndReplacesBadBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"Abc", U"Abc"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac 5", U"\u20ac 5"},
        {"\xf0\x9f\x9b\xa9", U"\U0001F6E9"},
        {"a\xffz", U"a\uFFFDz"},
        {"\xc3", U"\uFFFD"},                      // cut short at the end
        {"\xc0\x80", U"\uFFFD\uFFFD"},            // overlong zero
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate half
        {"\xe2\x28\xa1", U"\uFFFD(\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tv::gfx
