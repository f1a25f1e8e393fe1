/*
 * Funnels the three log levels through one Write, which stamps the line, stores it and passes it
 * to the terminal and file outputs. Everything shared lives in one LogState, built on first use
 * and guarded by its mutex. Setters change where later lines go; lines already stored are not
 * replayed to a newly opened file.
 */
#include "platform/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace tv {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

namespace {
struct LogState {
    std::mutex mutex;  // loader threads may log; the game itself logs on the main thread
    std::vector<LogLine> lines;
    std::function<double()> clock;
    bool echo = std::getenv("TOLVARA_LOG") != nullptr;
    LogLevel echoFrom = LogLevel::Info;
    size_t maxLines = 200000;
    // Counted apart from `lines`, whose size shrinks on trimming and Clear.
    std::uint64_t total = 0;
    std::shared_ptr<spdlog::logger> logger, file;
};

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

LogState& State() {
    static LogState s;
    return s;
}

void Write(LogLevel level, std::string_view text) {
    // The clock runs while the mutex is held, so a clock function must not log: std::mutex cannot
    // be locked twice by one thread.
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogLine line{s.clock ? s.clock() : 0.0, level, std::string(text)};
    // Dropping a tenth at once spreads the cost of shifting the vector: at 200000 lines the oldest
    // 20000 go, and the next trim is 20000 lines away.
    if (s.lines.size() >= s.maxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + s.maxLines / 10);
    if (s.echo && level >= s.echoFrom) {
        if (!s.logger) {
            s.logger = spdlog::stderr_color_mt("tolvara");
            s.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        }
        // The text is an argument, not the format, so braces in it are printed as they are.
        s.logger->log(ToSpd(level), "{}", text);
    }
    if (s.file) s.file->log(ToSpd(level), "[{:.3f}] {}", line.time, text);
    s.lines.push_back(std::move(line));
    ++s.total;
}
}  // namespace

namespace Log {
void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

const std::vector<LogLine>& Lines() {
    return State().lines;
}
std::uint64_t Total() {
    std::lock_guard lock(State().mutex);
    return State().total;
}
void Clear() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}
// Counts lines, not occurrences: a line holding the text twice adds one.
int Count(std::string_view text) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (auto& l : State().lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}
bool Contains(std::string_view text) {
    return Count(text) > 0;
}
void SetClock(std::function<double()> clock) {
    std::lock_guard lock(State().mutex);
    State().clock = std::move(clock);
}
void SetEcho(bool echo, LogLevel from) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
    State().echoFrom = from;
}
bool SetFile(const std::string& path, std::string& error) {
    std::lock_guard lock(State().mutex);
    auto& s = State();
    // The registry must forget the name first, since spdlog throws when a registered name is
    // created again. The reset then lets go of the old file before it is renamed.
    if (s.file) spdlog::drop("tolvara-file");
    s.file.reset();
    std::error_code ec;
    // A failed rename is ignored through `ec`; the open below then truncates whatever is at
    // `path`.
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".1", ec);
    try {
        s.file = spdlog::basic_logger_mt("tolvara-file", path, true);
    } catch (const spdlog::spdlog_ex& e) {
        error = path + ": cannot write the log file: " + e.what();
        // The file logger is still null here, so Write goes on with memory and terminal only.
        return false;
    }
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    s.file->flush_on(spdlog::level::info);
    return true;
}
void CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) spdlog::drop("tolvara-file");
    State().file.reset();
}
void SetMaxLines(size_t n) {
    // At least 10, so that the tenth trimmed by Write is at least one line.
    State().maxLines = n < 10 ? 10 : n;
}
}  // namespace Log

}  // namespace tv
