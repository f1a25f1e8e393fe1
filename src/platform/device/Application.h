#pragma once
// The application as the game sees it: network reachability, opening links and quitting.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {
// Any non-loopback network interface that is up and has an address counts as the local
// network; a scripted value overrides it.
NetworkReachability internetReachability();
void SetReachability(std::optional<NetworkReachability> scripted);

// Opens an http or https link in the desktop's browser. Anything else (other schemes,
// blanks or control characters, no host) is refused with an error line and false. The
// link is handed to the desktop as one argument, never through a shell, and only while
// links may leave the game (SetOpenLinksOutside); otherwise it is only recorded.
bool OpenURL(const std::string& url);
bool IsOpenableUrl(const std::string& url);
// The windowed game turns this on; headless runs and tests keep links inside.
void SetOpenLinksOutside(bool on);
// Links accepted so far in this process (the scripted-run report lists them).
const std::vector<std::string>& openedUrls();

// Asks the application to end: the run's host (window, headless loop, scripted run) ends it
// after the frame. A quit handler, when one is set, is called at once.
void Quit();
bool quitRequested();
void SetQuitHandler(std::function<void()> handler);
// Takes a quit request back (a run that plays on past a quit, such as the monkey's).
void CancelQuit();

// Back to a clean state between tests.
void ResetForTests();
}  // namespace Application

}  // namespace tv
