#include <gtest/gtest.h>

#include "platform/DateText.h"

namespace tv {
namespace {

LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return date::local_days{date::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

TEST(DateText, DefaultTextRoundTrips) {
    for (LocalTime t : {At(2026, 12, 23, 20, 0, 0), At(2027, 1, 1, 0, 0, 1), At(2028, 2, 29, 23, 59, 59)}) {
        std::string text = DateText::Format(t);
        auto back = DateText::TryParse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ(DateText::Format(At(2026, 12, 23, 20, 5, 9)), "2026-12-23 20:05:09");
}

TEST(DateText, FirstStartFormUsesTwelveHourClockWithoutMarker) {
    EXPECT_EQ(DateText::FormatFirstStart(At(2026, 12, 23, 20, 5, 9)), "12/23/2026 08:05:09");
    EXPECT_EQ(DateText::FormatFirstStart(At(2026, 3, 4, 0, 30, 0)), "03/04/2026 12:30:00");
    EXPECT_EQ(DateText::FormatFirstStart(At(2026, 3, 4, 12, 0, 0)), "03/04/2026 12:00:00");
    // Read back as written: the day is right, the hour is the 12-hour clock's.
    auto t = DateText::TryParse("12/23/2026 08:05:09");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, At(2026, 12, 23, 8, 5, 9));
    EXPECT_TRUE(DateText::TryParse("01/02/999 01:02:03"));  // three-digit years are allowed
}

TEST(DateText, RefusesWhatIsNotADate) {
    for (const char* bad :
         {"", "yesterday", "2026-12-23", "2026-13-01 00:00:00", "2026-02-30 10:00:00", "2026-12-23 24:00:00",
          "12/23/26 08:00:00", "12/23/2026 13:00:00", "2026/12/23 10:00:00", "12-23-2026 10:00:00",
          "2026-12-23 10:00:00 PM", "2026-12-23  10:00:00", "99999999999-01-01 00:00:00"}) {
        EXPECT_FALSE(DateText::TryParse(bad)) << bad;
    }
    EXPECT_TRUE(DateText::TryParse("  2026-12-23 10:00:00\n"));
    try {
        DateText::Parse("garbage!");
        FAIL() << "no error";
    } catch (const DateFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("\"garbage!\""), std::string::npos);
    }
}

}  // namespace
}  // namespace tv
