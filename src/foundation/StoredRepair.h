#pragma once
// Stored values with a known range, checked where they are read. A value outside it (a damaged
// or hand-edited store; the game never writes one) is replaced, stored again so that later
// reads agree, and named in one warning: it is never kept to break a feature for good.

#include <string_view>

namespace tv {

// `value`, as read from `key`, when it lies in lo..hi; otherwise `repair`, stored under `key`,
// with a warning that ends in `meaning` (what the repair means to the player).
int KeepInRange(const char* key, int value, int lo, int hi, int repair, std::string_view meaning);

}  // namespace tv
