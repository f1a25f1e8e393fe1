#pragma once
// Text that comes from outside (the store, files, the clipboard) is only bytes until it is
// checked. These find and mend what is not UTF-8, so nothing that shows, reports or writes such
// text can fail on it; the bytes themselves are kept wherever they are stored.

#include <cstddef>
#include <string>
#include <string_view>

namespace tv::Utf8 {

// U+FFFD, written in place of each byte that does not start a valid sequence.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid sequence that starts at byte `i` of `text`, with its code point in
// `cp`; 0 when the byte there starts none (a stray or cut-short byte, an overlong form, a
// surrogate, a value past U+10FFFF).
size_t SequenceAt(std::string_view text, size_t i, char32_t& cp);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValid(std::string_view text);

// `text` with every invalid byte replaced by U+FFFD; valid text comes back unchanged.
std::string Repaired(std::string_view text);

}  // namespace tv::Utf8
