/*
 * Checks that validation spots malformed UTF-8 and that repair puts U+FFFD (bytes EF BF BD) in
 * place of each bad byte, leaving valid text unchanged.
 */
#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace tv {
namespace {

TEST(Utf8, RepairReplacesEachBadByteAndLeavesTextAlone) {
    // The explicit length in the NUL case matters, since a plain literal would end at the zero
    // byte.
    struct Case {
        std::string in;
        bool valid;
        std::string repaired;
    } cases[] = {
        {"", true, ""},
        {"Cash", true, "Cash"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9", true, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xa9"},
        {"a\xffz", false, "a\xef\xbf\xbdz"},
        {"\xc3", false, "\xef\xbf\xbd"},                                  // cut short at the end
        {"\xc0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong zero
        {"\xed\xa0\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate half
        {"\xf4\x90\x80\x80", false, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // past U+10FFFF
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},                           // NUL is text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::IsValid(c.in), c.valid) << c.in;
        EXPECT_EQ(Utf8::Repaired(c.in), c.repaired) << c.in;
        // Repaired text must itself pass validation, so callers need not check it again.
        EXPECT_TRUE(Utf8::IsValid(Utf8::Repaired(c.in))) << c.in;
    }
}

}  // namespace
}  // namespace tv
