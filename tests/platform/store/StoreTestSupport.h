#pragma once
// Helpers shared by the settings-store tests: a scratch folder under the test's own temp
// dir, whole-file reads and writes, a check run as a user held to file modes, and a look at
// the log by level.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace tv::test {

class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("tolvara-store-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `check` as a user who is held to file modes: the caller when it is not root (root reads
// and writes whatever the modes say), else a child process that drops to "nobody". `check`
// returns what went wrong, or an empty text; so does this, with a crash of the child named.
inline std::string AsUnprivileged(const std::function<std::string()>& check) {
    if (::geteuid() != 0) return check();
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe for the unprivileged check";
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return "no child for the unprivileged check";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0
                                 ? check()
                                 : std::string("could not drop to nobody");
        if (result.empty() && ::geteuid() == 0) result = "still root";
        ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "the unprivileged check crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0) return "the unprivileged check could not report";
    return result;
}

inline std::vector<std::string> LogLinesAt(LogLevel level) {
    std::vector<std::string> out;
    for (const auto& line : Log::Lines())
        if (line.level == level) out.push_back(line.text);
    return out;
}

}  // namespace tv::test
