#pragma once
// Dates and times as text, the way the game stores them: the platform's default
// date-time text ("2026-12-23 20:00:00", local time, 24-hour clock) and the first-start
// form "MM/dd/yyy hh:mm:ss" that the daily reward writes before its first claim (12-hour
// clock with no day-half marker, year of three or four digits). The parser takes both.
// Both keep to the years 0 to 9999, the years the default form writes and reads back.

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Clock.h"

namespace tv {

// A date-time text that could not be read; the message quotes the text.
class DateFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace DateText {
inline constexpr int kFirstYear = 0, kLastYear = 9999;
// True when `t` falls in the years both forms can write and read back.
bool CanWrite(LocalTime t);
// The platform's default form; throws DateFormatError for a time outside those years.
std::string Format(LocalTime t);
// "MM/dd/yyy hh:mm:ss"; throws DateFormatError as Format does.
std::string FormatFirstStart(LocalTime t);
// Either form, with surrounding blanks allowed; nullopt for anything else (including
// dates that do not exist, such as 02/30).
std::optional<LocalTime> TryParse(const std::string& text);
// As TryParse, but throws DateFormatError naming the text.
LocalTime Parse(const std::string& text);
}  // namespace DateText

}  // namespace tv
