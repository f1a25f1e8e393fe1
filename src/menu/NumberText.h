#pragma once
// Numbers as the menu shows them.

#include <string>

namespace tv {

// Whole number with group separators: 12345 -> "12,345", -1500 -> "-1,500".
std::string FormatN0(long long value);

}  // namespace tv
