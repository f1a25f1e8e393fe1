/*
 * Turns a JSON settings file into an AdConfig, all or nothing. FromJson checks the document and
 * adds a message for each fault it meets, then returns either the filled config or plain defaults.
 * Load feeds it from a file, and Build loads the build's file once into a shared slot that
 * SetBuild can fill or replace. Callers of Load and FromJson learn of faults through the errors
 * list, not from the returned value.
 */
#include "platform/ads/AdConfig.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

#ifndef TOLVARA_AD_CONFIG
#define TOLVARA_AD_CONFIG ""
#endif

namespace tv {

namespace {

using Json = nlohmann::json;

struct Reader {
    std::string where;
    std::vector<std::string>& errors;
    // Kept apart from errors, which belongs to the caller and may already hold entries from
    // elsewhere.
    bool ok = true;

    void Fail(const std::string& key, const std::string& what) {
        errors.push_back(where + ": \"" + key + "\": " + what);
        ok = false;
    }
    void Text(const Json& j, const char* key, std::string& out) {
        // An absent key is not a fault and leaves out at its default. The check also has to come
        // first because nlohmann's const operator[] needs the key to exist.
        if (!j.contains(key)) return;
        if (!j[key].is_string()) return Fail(key, "expected a text, got " + j[key].dump());
        out = j[key].get<std::string>();
    }
    void Seconds(const Json& j, const char* key, float& out) {
        if (!j.contains(key)) return;
        // The number test comes first, since get<double> on a string would throw, and these calls
        // run outside FromJson's try block. Both ends are allowed: 0 and 600 pass, 600.5 is
        // refused.
        if (!j[key].is_number() || j[key].get<double>() < 0 || j[key].get<double>() > 600)
            return Fail(key, "expected seconds from 0 to 600, got " + j[key].dump());
        out = j[key].get<float>();
    }
};

std::unique_ptr<AdConfig>& BuildSlot() {
    static std::unique_ptr<AdConfig> slot;
    return slot;
}

}  // namespace

AdConfig AdConfig::FromJson(const std::string& text, const std::string& where,
                            std::vector<std::string>& errors) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double
        errors.push_back(where + ": not valid JSON: " + e.what());
        return {};
    }
    if (!j.is_object()) {
        errors.push_back(where + ": expected an object of ad settings");
        return {};
    }
    AdConfig c;
    Reader r{where, errors};
    // Unknown keys are faults, so a misspelt setting is reported and not silently ignored;
    // "comment" is accepted and its value is never read.
    for (auto& [key, value] : j.items())
        if (key != "units" && key != "consent_test_devices" && key != "banner_keyword" && key != "house" &&
            key != "comment")
            r.Fail(key, "unknown setting");
    if (j.contains("units")) {
        const Json& u = j["units"];
        if (!u.is_object()) {
            r.Fail("units", "expected an object of unit identifiers by format");
        } else {
            for (auto& [key, value] : u.items()) {
                auto f = AdFormatFromName(key);
                // Consent is a valid format name but takes no unit identifier, so it is refused
                // here and its entry in units stays empty.
                if (!f || *f == AdFormat::Consent) {
                    r.Fail("units." + key,
                           "not an ad format (banner, rect, interstitial, appopen, rewarded)");
                    continue;
                }
                if (!value.is_string() || value.get<std::string>().empty()) {
                    r.Fail("units." + key, "expected a unit identifier, got " + value.dump());
                    continue;
                }
                c.units[static_cast<size_t>(*f)] = value.get<std::string>();
            }
        }
    }
    if (j.contains("consent_test_devices")) {
        const Json& d = j["consent_test_devices"];
        if (!d.is_array()) {
            r.Fail("consent_test_devices", "expected a list of hashed device identifiers");
        } else {
            for (auto& id : d) {
                if (!id.is_string() || id.get<std::string>().empty())
                    r.Fail("consent_test_devices", "expected identifier texts, got " + id.dump());
                else
                    c.consentTestDevices.push_back(id.get<std::string>());
            }
        }
    }
    r.Text(j, "banner_keyword", c.bannerKeyword);
    if (j.contains("house")) {
        const Json& h = j["house"];
        if (!h.is_object()) {
            r.Fail("house", "expected an object");
        } else {
            for (auto& [key, value] : h.items())
                if (key != "interstitial_close_after" && key != "rewarded_length" &&
                    key != "appopen_close_after" && key != "promotions")
                    r.Fail("house." + key, "unknown setting");
            r.Seconds(h, "interstitial_close_after", c.interstitialCloseAfter);
            r.Seconds(h, "rewarded_length", c.rewardedLength);
            r.Seconds(h, "appopen_close_after", c.appOpenCloseAfter);
            if (h.contains("promotions")) {
                const Json& ps = h["promotions"];
                if (!ps.is_array()) {
                    r.Fail("house.promotions", "expected a list");
                } else {
                    for (size_t i = 0; i < ps.size(); ++i) {
                        // The index counts from 0, so a fault in the third promotion is reported
                        // under house.promotions[2].
                        std::string key = "house.promotions[" + std::to_string(i) + "]";
                        const Json& p = ps[i];
                        Promotion promo;
                        // Only the title is required. Text and color keep the defaults of
                        // Promotion when absent; when present but wrong they fail the whole
                        // config, though the loop goes on to check the rest.
                        if (!p.is_object() || !p.contains("title") || !p["title"].is_string()) {
                            r.Fail(key, "expected {\"title\", \"text\", \"color\"}");
                            continue;
                        }
                        promo.title = p["title"].get<std::string>();
                        if (p.contains("text")) {
                            if (p["text"].is_string())
                                promo.text = p["text"].get<std::string>();
                            else
                                r.Fail(key + ".text", "expected a text");
                        }
                        if (p.contains("color")) {
                            if (!p["color"].is_string() ||
                                !Color::FromHex(p["color"].get<std::string>().c_str(), promo.color))
                                r.Fail(key + ".color", "expected \"#RRGGBB\", got " + p["color"].dump());
                        }
                        c.promotions.push_back(std::move(promo));
                    }
                }
            }
        }
    }
    // One fault anywhere discards everything: a bad promotion color also loses valid unit
    // identifiers. The test waits until here so that one run can report several faults together.
    if (!r.ok) return {};
    return c;
}

AdConfig AdConfig::Load(const std::string& path, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        errors.push_back(path + ": cannot open the ad settings file");
        return {};
    }
    return FromJson(text, path, errors);
}

std::string AdConfig::BuildPath() {
    // A build may name its own file; by default the settings travel with the assets.
    std::string named = TOLVARA_AD_CONFIG;
    return named.empty() ? Assets::Folder() + "/config/ads.json" : named;
}

const AdConfig& AdConfig::Build() {
    auto& slot = BuildSlot();
    // The slot is filled even when loading failed, so the defaults stay in force and the file is
    // not read again on later calls.
    if (!slot) {
        std::vector<std::string> errors;
        slot = std::make_unique<AdConfig>(Load(BuildPath(), errors));
        for (auto& e : errors) Log::Error(e);
        if (!errors.empty())
            Log::Error("The ad settings could not be read; ads have no unit identifiers this run.");
    }
    return *slot;
}

void AdConfig::SetBuild(AdConfig config) {
    // Called before the first Build, this keeps the file from being read at all. It destroys any
    // previous config, so references returned by Build earlier must not be used afterwards.
    BuildSlot() = std::make_unique<AdConfig>(std::move(config));
}

}  // namespace tv
