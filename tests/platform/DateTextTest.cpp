/*
 * Checks that date text survives being written and read back, and that anything malformed or
 * outside the supported years is refused. One form puts the year first and keeps the full time;
 * the other puts the month first on a 12-hour clock, so it loses the half of the day. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/DateText.h"

namespace tv {
namespace {

// Adds the time of day to midnight of the given date. Nothing here checks the parts, so pass a
// real calendar date.
LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return date::local_days{date::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

TEST(DateText, DefaultTextRoundTrips) {
    // The samples cover an evening hour, the first second after a new year and the last second of
    // a leap day.
    for (LocalTime t : {At(2026, 12, 23, 20, 0, 0), At(2027, 1, 1, 0, 0, 1), At(2028, 2, 29, 23, 59, 59)}) {
        std::string text = DateText::Format(t);
        auto back = DateText::TryParse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ(DateText::Format(At(2026, 12, 23, 20, 5, 9)), "2026-12-23 20:05:09");
}

TEST(DateText, FirstStartFormUsesTwelveHourClockWithoutMarker) {
    // 20 becomes 08, while both 0 and 12 become 12, so midnight and noon look alike in this form.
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
    // Most entries are one slip away from a valid text: a missing time, month 13, hour 24, hour 13
    // on the 12-hour clock, swapped separators or a doubled space.
    for (const char* bad :
         {"", "yesterday", "2026-12-23", "2026-13-01 00:00:00", "2026-02-30 10:00:00", "2026-12-23 24:00:00",
          "12/23/26 08:00:00", "12/23/2026 13:00:00", "2026/12/23 10:00:00", "12-23-2026 10:00:00",
          "2026-12-23 10:00:00 PM", "2026-12-23  10:00:00", "99999999999-01-01 00:00:00"}) {
        EXPECT_FALSE(DateText::TryParse(bad)) << bad;
    }
    // Blanks around the text are accepted, unlike the doubled space inside it above.
    EXPECT_TRUE(DateText::TryParse("  2026-12-23 10:00:00\n"));
    try {
        DateText::Parse("garbage!");
        FAIL() << "no error";
    } catch (const DateFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("\"garbage!\""), std::string::npos);
    }
}

TEST(DateText, BothFormsKeepToTheYearsTheDefaultFormReadsBack) {
    // The edges of the range round-trip through either form.
    for (LocalTime t : {At(0, 1, 1, 0, 0, 0), At(999, 6, 15, 11, 30, 0), At(9999, 12, 31, 11, 59, 59)}) {
        EXPECT_TRUE(DateText::CanWrite(t));
        auto back = DateText::TryParse(DateText::Format(t));
        ASSERT_TRUE(back) << DateText::Format(t);
        EXPECT_EQ(*back, t);
        // Only readability is checked, since midnight is written as 12:00:00 and its half of the
        // day is lost.
        ASSERT_TRUE(DateText::TryParse(DateText::FormatFirstStart(t))) << DateText::FormatFirstStart(t);
    }
    // Past them, nothing is read that could not be written back in the default form ...
    for (const char* beyond : {"01/01/10000 01:00:00", "12/31/99999 11:59:59", "10000-01-01 00:00:00"})
        EXPECT_FALSE(DateText::TryParse(beyond)) << beyond;
    // ... and nothing is written that could not be read.
    for (LocalTime t : {At(10000, 1, 1, 0, 0, 0), At(-1, 12, 31, 23, 59, 59)}) {
        // These two times lie just outside years 0 to 9999, the second by one second. CanWrite and
        // both writers must agree on them.
        EXPECT_FALSE(DateText::CanWrite(t));
        EXPECT_THROW(DateText::Format(t), DateFormatError);
        EXPECT_THROW(DateText::FormatFirstStart(t), DateFormatError);
    }
}

}  // namespace
}  // namespace tv
