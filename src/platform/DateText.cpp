/*
 * Writes date-times in two text forms and reads both back. Reading first splits the text into six
 * numbers and their separators, then uses the separators to tell which form it is, and lastly
 * checks ranges and the calendar. Writing refuses years outside the shared limits before it
 * formats anything. There is no stored state, so the functions can be called in any order.
 */
#include "platform/DateText.h"

#include <date/date.h>
#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

namespace tv::DateText {

namespace {

// Splits "12/23/2026 08:00:00" or "2026-12-23 20:00:00" into its six numbers and the
// separators between them; false when the text has any other shape.
struct Fields {
    std::vector<std::string> numbers;
    std::string separators;
};

// For "2026-12-23 20:00:00" the separators come out as "-- ::", which TryParse compares as a
// whole. `out` must arrive empty, as results are appended.
bool Split(const std::string& text, Fields& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string cur;
    for (size_t i = b; i < e; ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            cur += c;
            continue;
        }
        // A separator with no digits before it, as in "12//23" or a leading minus sign, ends the
        // split.
        if (cur.empty()) return false;
        out.numbers.push_back(cur);
        out.separators += c;
        cur.clear();
    }
    if (cur.empty()) return false;
    out.numbers.push_back(cur);
    return out.numbers.size() == 6;
}

bool ToInt(const std::string& s, int& v) {
    // Nine digits reach at most 999999999, which fits an int.
    if (s.size() > 9) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

std::optional<LocalTime> Build(int y, int mo, int d, int h, int mi, int s, int maxHour) {
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > maxHour || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                             date::day{static_cast<unsigned>(d)}};
    // Catches days the month lacks: 2026-02-29 is refused, 2028-02-29 accepted.
    if (!ymd.ok()) return std::nullopt;
    return date::local_days{ymd} + std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{s};
}

int YearOf(LocalTime t) {
    // Floor, not truncation, keeps times before 1970 on their own day: 1969-12-31 23:00 is -3600
    // seconds, which truncation would move to 1970-01-01.
    return static_cast<int>(date::year_month_day{date::floor<date::days>(t)}.year());
}

void RequireWritable(LocalTime t) {
    if (!CanWrite(t))
        throw DateFormatError(
            fmt::format("cannot write a date in the year {}: dates are kept to the years {} to {}", YearOf(t),
                        kFirstYear, kLastYear));
}

}  // namespace

bool CanWrite(LocalTime t) {
    int year = YearOf(t);
    return year >= kFirstYear && year <= kLastYear;
}

std::string Format(LocalTime t) {
    RequireWritable(t);
    return date::format("%Y-%m-%d %H:%M:%S", t);
}

std::string FormatFirstStart(LocalTime t) {
    RequireWritable(t);
    auto day = date::floor<date::days>(t);
    date::year_month_day ymd{day};
    // Since `day` was rounded down, this difference runs from zero to just under 24 hours, even
    // before 1970.
    date::hh_mm_ss<std::chrono::seconds> tod{t - day};
    // Hour 20 becomes 8, while 0 and 12 both give 12.
    int h12 = static_cast<int>(tod.hours().count()) % 12;
    if (h12 == 0) h12 = 12;
    // The year is padded to three digits, the least TryParse accepts in this form: year 26 is
    // written "026". 2026-12-23 20:05:09 gives "12/23/2026 08:05:09".
    return fmt::format("{:02}/{:02}/{:03} {:02}:{:02}:{:02}", static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), h12,
                       static_cast<long>(tod.minutes().count()), static_cast<long>(tod.seconds().count()));
}

std::optional<LocalTime> TryParse(const std::string& text) {
    Fields f;
    if (!Split(text, f)) return std::nullopt;
    int n[6];
    for (int i = 0; i < 6; ++i)
        if (!ToInt(f.numbers[i], n[i])) return std::nullopt;
    // Every part but the year has one or two digits.
    int yearAt = f.separators == "// ::" ? 2 : 0;
    for (int i = 0; i < 6; ++i)
        if (i != yearAt && f.numbers[i].size() > 2) return std::nullopt;
    if (f.separators == "-- ::") {
        // Default form: four-digit year first, 24-hour clock.
        if (f.numbers[0].size() != 4) return std::nullopt;
        return Build(n[0], n[1], n[2], n[3], n[4], n[5], 23);
    }
    if (f.separators == "// ::") {
        // First-start form: the hour is on the 12-hour clock with no marker, so it is
        // taken as written (12 as 12); the daily reward only needs whole days from it.
        if (f.numbers[2].size() < 3 || f.numbers[2].size() > 4) return std::nullopt;
        return Build(n[2], n[0], n[1], n[3], n[4], n[5], 12);
    }
    // Six numbers joined by other separators, such as a "T" between date and time, are refused.
    return std::nullopt;
}

LocalTime Parse(const std::string& text) {
    if (auto t = TryParse(text)) return *t;
    throw DateFormatError("cannot read \"" + text + "\" as a date and time");
}

}  // namespace tv::DateText
