/*
 * Finds an X display for window tests or starts one Xvfb for the whole process. EnsureDisplay
 * accepts a non-empty DISPLAY and otherwise falls through to EnsurePrivateDisplay, which calls
 * StartServer while Server() holds no pid and then points the environment at the result. The
 * static behind Server() carries the pid and display name between calls, and its destructor stops
 * the child.
 */
#include "TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::testing {

namespace {

// The private server of this process, stopped when the process ends.
struct PrivateServer {
    pid_t pid = -1;
    std::string display;
    ~PrivateServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

PrivateServer& Server() {
    static PrivateServer server;
    return server;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool StartServer(std::string& error) {
    int fds[2];
    // Both ends close on exec, so the server inherits just the copy that dup2 puts on descriptor
    // 3, the number passed to -displayfd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return false;
    }
    std::string log =
        (std::filesystem::temp_directory_path() / ("tolvara-test-xvfb-" + std::to_string(getpid()) + ".log"))
            .string();
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    constexpr int kDisplayFd = 3;
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        if (logFd >= 0) close(logFd);
        return false;
    }
    if (pid == 0) {
        // Only what is safe between fork and exec. The server goes with this process, however
        // it ends (a test that crashes, a timeout's kill).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (dup2(fds[1], kDisplayFd) < 0) _exit(127);
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies gives end of file here
    // instead of leaving the loop to wait out its timeout.
    close(fds[1]);
    if (logFd >= 0) close(logFd);
    Server().pid = pid;
    // The server writes its number once it accepts connections; one that dies writes nothing.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        // The 30 seconds apply to each byte, not to the whole wait. The newline ends the number:
        // "99\n" gives the display ":99".
        int rc = poll(&p, 1, 30000);
        if (rc <= 0) break;
        char c = 0;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        // The log holds the server's own output, so it is read into the error before it is
        // removed.
        error = "Xvfb did not start (is it installed?): " + ReadAll(log);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Server().pid = -1;
        std::filesystem::remove(log);
        return false;
    }
    std::filesystem::remove(log);
    Server().display = ":" + number;
    return true;
}

}  // namespace

bool EnsureDisplay(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    return EnsurePrivateDisplay(error);
}

bool EnsurePrivateDisplay(std::string& error) {
    if (Server().pid <= 0 && !StartServer(error)) return false;
    // Later EnsureDisplay calls see this value and use the same server.
    setenv("DISPLAY", Server().display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
}

}  // namespace tv::testing
