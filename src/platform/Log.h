#pragma once
// The game's log: info, warning and error lines. Every line is kept in memory (the
// scripted-run report and the tests read them), written to the log file when one is open, and
// echoed to the terminal from a chosen level up (warnings and errors unless asked for more).

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    double time = 0.0;  // scaled game time when the line was written
    LogLevel level = LogLevel::Info;
    std::string text;
};

const char* ToString(LogLevel level);

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) {
    Info(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) {
    Warning(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) {
    Error(fmt::format(f, std::forward<A>(a)...));
}

const std::vector<LogLine>& Lines();
// Lines written since the process began, including those dropped by the cap or Clear.
std::uint64_t Total();
void Clear();
// Lines mentioning `text` (tests use it to look for a line without caring about order).
int Count(std::string_view text);
bool Contains(std::string_view text);

// The engine installs its clock so each line carries the game time.
void SetClock(std::function<double()> clock);
// Echo to the terminal (on by default for the game, off in tests unless TOLVARA_LOG is set),
// of the lines at `from` and above.
void SetEcho(bool echo, LogLevel from = LogLevel::Warning);
// Writes every line, from now on, to a fresh file at `path`; an earlier file there is kept as
// PATH.1 (one run back). False with the reason in `error` when the file cannot be opened.
bool SetFile(const std::string& path, std::string& error);
void CloseFile();
// Cap on the kept lines, so a long play session does not grow without bound.
void SetMaxLines(size_t n);
}  // namespace Log

}  // namespace tv
