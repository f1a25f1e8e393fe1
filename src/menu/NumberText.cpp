/*
 * Turns a whole number into text with a comma between groups of three digits, working on the
 * magnitude and adding the sign last.
 */
#include "menu/NumberText.h"

namespace tv {

std::string FormatN0(long long value) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest long long valid, whose positive value does
    // not fit the signed type.
    unsigned long long v =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 12345 a comma goes in before index 2, where three digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace tv
