/*
 * Decodes UTF-8 one sequence at a time; IsValid and Repaired both walk the text with SequenceAt,
 * so they agree on what is valid.
 */
#include "platform/Utf8.h"

namespace tv::Utf8 {

// `i` must be below the size of `s`. The lead byte sets the length and each further byte adds six
// bits: E2 82 AC gives 2, then 0x82, then 0x20AC. `cp` is meaningful only when the result is not
// 0.
size_t SequenceAt(std::string_view s, size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    cp = c;
    if (c < 0x80) return 1;
    size_t extra = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= s.size()) return 0;  // cut short by the end of the text
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by the number of extra bytes, this refuses overlong forms: C0 80 decodes to 0, below
    // the 0x80 that two bytes must reach.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

bool IsValid(std::string_view text) {
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Repaired(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceAt(text, i, cp);
        if (n == 0) {
            out += kReplacement;
            // Skipping just one byte keeps valid text that follows: E2 82 41 becomes two U+FFFD
            // and then "A".
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace tv::Utf8
