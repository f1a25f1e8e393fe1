/*
 * Reports whether a network looks available, passes web links to the desktop and holds the request
 * to quit. Everything shares one State object reached through S(), so settings last until replaced
 * or reset. A link is checked, then recorded, and goes to the desktop only if opening outside was
 * switched on. Quitting sets a flag and calls the handler, if there is one.
 */
#include "platform/device/Application.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace tv::Application {

namespace {
struct State {
    std::optional<NetworkReachability> reachability;
    bool openOutside = false;
    std::vector<std::string> opened;
    bool quit = false;
    std::function<void()> quitHandler;
};
// Built on first use, so calls made during static initialisation elsewhere also find it ready.
State& S() {
    static State s;
    return s;
}

bool HasLiveInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An entry may have no address; reading its family would then dereference null.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        found = up && !(a->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

NetworkReachability internetReachability() {
    if (S().reachability) return *S().reachability;
    return HasLiveInterface() ? NetworkReachability::ReachableViaLocalAreaNetwork
                              : NetworkReachability::NotReachable;
}

// An empty optional goes back to asking the network interfaces.
void SetReachability(std::optional<NetworkReachability> scripted) {
    S().reachability = scripted;
}

bool IsOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow, and nothing a browser or desktop could read as a second argument.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    // Without the unsigned cast, UTF-8 bytes above 0x7f could turn negative and be rejected as
    // control characters.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Errorf("Refused to open the link \"{}\": only http and https links with a host are opened.",
                    url);
        return false;
    }
    // Recorded before the attempt, so the list also holds links kept inside or that failed to
    // open, but not refused ones.
    S().opened.push_back(url);
    if (!S().openOutside) {
        Log::Infof("Link kept inside the game (no desktop session): {}", url);
        return true;
    }
    // The desktop's opener is started with the link as its only argument; no shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Errorf("Could not open the link {}: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

void SetOpenLinksOutside(bool on) {
    S().openOutside = on;
}
const std::vector<std::string>& openedUrls() {
    return S().opened;
}

void Quit() {
    Log::Info("Application quit requested.");
    // Set before the handler runs, so the handler can withdraw the request with CancelQuit().
    S().quit = true;
    if (S().quitHandler) S().quitHandler();
}
bool quitRequested() {
    return S().quit;
}
void SetQuitHandler(std::function<void()> handler) {
    S().quitHandler = std::move(handler);
}
void CancelQuit() {
    S().quit = false;
}

void ResetForTests() {
    // This drops the quit handler too.
    S() = State{};
}

}  // namespace tv::Application
