// Scripted runs pretend to be a given device ({"device": {"memory_mb": 1550,
// "network": "none"}}) and report what the game asked of it (the "device" section).

#include <limits>

#include "platform/PlatformTypes.h"
#include "platform/Scripting.h"
#include "platform/device/Application.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Intent.h"
#include "platform/device/Notice.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Vibration.h"

namespace tv {

namespace {

// Settings take effect one by one as they are read, so an error part way leaves the earlier ones
// in force. An empty object is accepted and changes nothing.
bool DeviceVerb(const Json& v, std::string& error) {
    if (!v.is_object()) {
        error = "device: expected an object such as {\"memory_mb\": 1550, \"network\": \"none\"}";
        return false;
    }
    for (auto& [key, value] : v.items()) {
        if (key == "memory_mb") {
            long long mb = 0;
            // The upper limit is the largest int, so the narrowing cast below cannot lose
            // anything.
            if (!Scripting::WholeIn(value, 1, std::numeric_limits<int>::max(), mb)) {
                error = "device.memory_mb: expected a whole number of megabytes from 1 to 2147483647, got " +
                        value.dump();
                return false;
            }
            SystemInfo::SetSystemMemorySize(static_cast<int>(mb));
        } else if (key == "network") {
            // Asking a JSON number or object for a string would throw, so the type is tested first
            // and the script gets an ordinary error message.
            std::string n = value.is_string() ? value.get<std::string>() : "";
            if (n == "none")
                Application::SetReachability(NetworkReachability::NotReachable);
            else if (n == "carrier")
                Application::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
            else if (n == "lan")
                Application::SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
            else {
                error = "device.network: expected \"none\", \"carrier\" or \"lan\", got " + value.dump();
                return false;
            }
        } else {
            error = "device: unknown setting \"" + key + "\" (memory_mb, network)";
            return false;
        }
    }
    return true;
}

// Everything is read at the moment of the call. The notice is therefore blank once its time has
// run out, the memory is the scripted figure if one was set, and with video running the clipboard
// text may come from another program.
Json DeviceSection() {
    Json shared = Json::array();
    // Only intents that startActivity accepted are in this list; one that threw is not reported.
    for (const Intent& i : Activity::Current().started())
        shared.push_back({{"action", i.getAction()}, {"type", i.getType()}, {"extras", i.extras()}});
    return {{"memory_mb", SystemInfo::systemMemorySize()},
            {"quality_level", QualitySettings::GetQualityLevel()},
            {"quality_name", QualitySettings::Current().name},
            {"opened_links", Application::openedUrls()},
            {"shared", shared},
            {"clipboard", Clipboard::GetText()},
            {"notice", Notice::Current()},
            {"quit", Application::quitRequested()},
            {"vibrations", Handheld::vibrations()}};
}

}  // namespace

// The two functions above are private to this file, so scripts know the "device" verb and section
// only after this has run.
void RegisterDeviceScripting() {
    Scripting::AddVerb("device", DeviceVerb);
    Scripting::AddSection("device", DeviceSection);
}

}  // namespace tv
