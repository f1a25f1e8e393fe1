// Scripted runs pretend to be a given device ({"device": {"memory_mb": 1550,
// "network": "none", "cores": 2}}, and "quality": N for a player's own quality choice) and
// report what the game asked of it (the "device" section).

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

// Each entry is checked and then applied at once, so a wrong one stops the loop with `error` set
// while the entries handled before it stay in force. An empty object changes nothing and succeeds.
bool DeviceVerb(const Json& v, std::string& error) {
    if (!v.is_object()) {
        error = "device: expected an object such as {\"memory_mb\": 1550, \"network\": \"none\"}";
        return false;
    }
    for (auto& [key, value] : v.items()) {
        if (key == "memory_mb") {
            long long mb = 0;
            // The upper bound is the largest int, so the narrowing cast below cannot lose
            // anything: 1550 passes, 0 is refused.
            if (!Scripting::WholeIn(value, 1, std::numeric_limits<int>::max(), mb)) {
                error = "device.memory_mb: expected a whole number of megabytes from 1 to 2147483647, got " +
                        value.dump();
                return false;
            }
            SystemInfo::SetSystemMemorySize(static_cast<int>(mb));
        } else if (key == "network") {
            // The type is tested first because get<std::string>() throws on anything but a string.
            // The error below prints the value as the script gave it.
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
        } else if (key == "cores") {
            long long cores = 0;
            if (!Scripting::WholeIn(value, 1, 1024, cores)) {
                error = "device.cores: expected a whole number of processor cores from 1 to 1024, got " +
                        value.dump();
                return false;
            }
            SystemInfo::SetProcessorCount(static_cast<int>(cores));
        } else if (key == "quality") {
            // The player's own choice in the settings: it holds over the automatic one.
            const long long last = static_cast<long long>(QualitySettings::Levels().size()) - 1;
            // The bound follows the table: with six levels `last` is 5, so 6 is refused here as a
            // script error and never reaches the clamping in SetPlayerChoice.
            long long level = 0;
            if (!Scripting::WholeIn(value, 0, last, level)) {
                error = "device.quality: expected a quality level from 0 to " + std::to_string(last) +
                        ", got " + value.dump();
                return false;
            }
            // From here GetQualityLevel returns this level whatever SetQualityLevel is given, and
            // the report's quality_by_player turns true.
            QualitySettings::SetPlayerChoice(static_cast<int>(level));
        } else {
            // An unknown key is an error, so a misspelt setting cannot pass unnoticed.
            error = "device: unknown setting \"" + key + "\" (memory_mb, network, cores, quality)";
            return false;
        }
    }
    return true;
}

// Reads the state at the moment of the call. Memory and cores come out as the pretended values
// when the verb set them, otherwise as the machine's own.
Json DeviceSection() {
    // Starts as an array so that a run that shared nothing reports [] and not null.
    Json shared = Json::array();
    for (const Intent& i : Activity::Current().started())
        shared.push_back({{"action", i.getAction()}, {"type", i.getType()}, {"extras", i.extras()}});
    return {{"memory_mb", SystemInfo::systemMemorySize()},
            {"quality_level", QualitySettings::GetQualityLevel()},
            {"quality_name", QualitySettings::Current().name},
            {"quality_by_player", !QualitySettings::Automatic()},
            {"cores", SystemInfo::processorCount()},
            {"opened_links", Application::openedUrls()},
            {"shared", shared},
            {"clipboard", Clipboard::GetText()},
            {"notice", Notice::Current()},
            {"quit", Application::quitRequested()},
            {"vibrations", Handheld::vibrations()}};
}

}  // namespace

// The verb and the section are separate registrations under one name: the first takes the script's
// input, the second adds to the report.
void RegisterDeviceScripting() {
    Scripting::AddVerb("device", DeviceVerb);
    Scripting::AddSection("device", DeviceSection);
}

}  // namespace tv
