#include "app/RunStop.h"

#include <signal.h>

#include "platform/device/Application.h"

namespace tv::RunStop {

namespace {
volatile sig_atomic_t g_signal = 0;

void Note(int sig) {
    g_signal = sig;
    // The next one of either ends the process at once, as a player pressing Ctrl+C twice
    // expects of a run that does not come back to its loop.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}
}  // namespace

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = Note;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int Signal() {
    return g_signal;
}

bool Requested() {
    return g_signal != 0 || Application::quitRequested();
}

std::string Reason() {
    if (g_signal == SIGTERM) return "SIGTERM";
    if (g_signal == SIGINT) return "SIGINT";
    if (g_signal != 0) return "signal " + std::to_string(static_cast<int>(g_signal));
    if (Application::quitRequested()) return "the game quit";
    return "";
}

void ResetForTests() {
    g_signal = 0;
}

}  // namespace tv::RunStop
