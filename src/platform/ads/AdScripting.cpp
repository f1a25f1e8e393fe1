// Scripted-run steps of the house network and its report section (docs/scripted-runs.md).

#include "platform/PlatformTypes.h"
#include "platform/Scripting.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/HouseAdNetwork.h"

namespace tv {

namespace {

// Sets how the house network answers for one format. Only the format is required; the answer is
// built locally and handed over after the last key passes, so a faulty step leaves the network's
// answer as it was.
bool AnswerStep(const Json& v, std::string& error) {
    if (!v.is_object() || !v.contains("format") || !v["format"].is_string()) {
        error =
            "expected {\"format\": \"banner|rect|interstitial|appopen|rewarded|consent\", \"fill\": true, "
            "\"delay\": 0.5, \"fail_show\": false}";
        return false;
    }
    auto format = AdFormatFromName(v["format"].get<std::string>());
    if (!format) {
        error = "unknown format " + v["format"].dump() +
                " (banner, rect, interstitial, appopen, rewarded, consent)";
        return false;
    }
    NetworkAnswer a;  // what is not given takes its default
    for (auto& [key, value] : v.items()) {
        if (key == "format") continue;
        // The type is tested together with the key, so a known key with a wrong value falls
        // through to the error branch: {"fill": 1} matches nothing here and is told it must be
        // true or false.
        if (key == "fill" && value.is_boolean()) {
            a.fill = value.get<bool>();
        } else if (key == "fail_show" && value.is_boolean()) {
            a.failShow = value.get<bool>();
        } else if (key == "delay" && value.is_number() && value.get<double>() >= 0 &&
                   value.get<double>() <= 600) {
            a.delay = value.get<float>();
        } else {
            error = key == "fill" || key == "fail_show" ? "\"" + key + "\" must be true or false"
                    : key == "delay"                    ? "\"delay\" must be seconds from 0 to 600"
                                                        : "unknown key \"" + key + "\"";
            return false;
        }
    }
    HouseAdNetwork::Get().SetAnswer(*format, a);
    return true;
}

// Serves verbs that carry no data; false is refused like any other wrong value.
bool TrueOnly(const Json& v, const char* verb, std::string& error) {
    if (v.is_boolean() && v.get<bool>()) return true;
    error = std::string("expected {\"") + verb + "\": true}";
    return false;
}

}  // namespace

// The handlers look up the network and the notifier through Get each time they run, and hold no
// reference from the time of registration.
void RegisterAdScripting() {
    Scripting::AddVerb("ads", AnswerStep);
    Scripting::AddVerb("ads_close", [](const Json& v, std::string& error) {
        // The && keeps the close from being pressed when the value is wrong; otherwise PressClose
        // decides the result and receives error for its reason.
        return TrueOnly(v, "ads_close", error) && HouseAdNetwork::Get().PressClose(error);
    });
    Scripting::AddVerb("ads_complete", [](const Json& v, std::string& error) {
        return TrueOnly(v, "ads_complete", error) && HouseAdNetwork::Get().PlayToEnd(error);
    });
    Scripting::AddVerb("consent", [](const Json& v, std::string& error) {
        // The string test guards get, which throws on other types. A non-string and an unknown
        // name end in the same message.
        auto s = v.is_string() ? ConsentStatusFromName(v.get<std::string>()) : std::nullopt;
        if (!s) {
            error = "expected \"required\", \"not_required\", \"obtained\" or \"unknown\"";
            return false;
        }
        auto& net = HouseAdNetwork::Get();
        net.consent().SetStatus(*s);
        net.Record(AdFormat::Consent, "status", ConsentStatusName(*s));
        return true;
    });
    Scripting::AddVerb("consent_choice", [](const Json& v, std::string& error) {
        if (!v.is_string() || (v.get<std::string>() != "consent" && v.get<std::string>() != "decline")) {
            error = "expected \"consent\" or \"decline\"";
            return false;
        }
        return HouseAdNetwork::Get().consent().Choose(v.get<std::string>() == "consent", error);
    });
    Scripting::AddVerb("app_focus", [](const Json& v, std::string& error) {
        if (!v.is_boolean()) {
            error = "expected true (the window gains focus) or false (it loses focus)";
            return false;
        }
        // Takes the notifier's normal path, so if the overall state changes, a current engine is
        // paused or resumed and subscribers are told.
        AppStateNotifier::Get().SetWindowFocused(v.get<bool>());
        return true;
    });
    Scripting::AddSection("ads", [] { return HouseAdNetwork::Get().EventsJson(); });
}

}  // namespace tv
