/*
 * Holds one consent status with the player's choice and, when a path is set, keeps both in a small
 * JSON file. UseFile or UseMemory comes first, since each starts again from Unknown; Update then
 * settles an Unknown status, and Choose turns the player's answer into Obtained. The open form has
 * no flag of its own: the callback given to OpenForm marks it as on screen, and CloseForm takes
 * that callback out and runs it.
 */
#include "platform/ads/HouseConsentService.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace tv {

namespace {
// Indexed by the value of ConsentStatus, so the order must match the enum. The names are also what
// the file holds: renaming one makes files written earlier read as damaged.
constexpr const char* kStatusNames[] = {"unknown", "not_required", "required", "obtained"};

// A damaged file is renamed beside itself so a later write cannot destroy what was in it.
void MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    // Takes the first free number, so earlier damaged copies are kept: with .bad1 already there,
    // the file becomes .bad2.
    for (int n = 1; n < 1000; ++n) {
        auto aside = file;
        aside += ".bad" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (ec)
            Log::Errorf("{}: could not move the damaged consent file aside: {}", file.string(), ec.message());
        else
            Log::Warningf("{}: the damaged consent file was kept as {}", file.string(), aside.string());
        return;
    }
}
}  // namespace

const char* ConsentStatusName(ConsentStatus status) {
    return kStatusNames[static_cast<int>(status)];
}

std::optional<ConsentStatus> ConsentStatusFromName(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kStatusNames[i]) return static_cast<ConsentStatus>(i);
    return std::nullopt;
}

// Clearing the path is what turns Store into a no-op.
void HouseConsentService::UseMemory() {
    file_.clear();
    status_ = ConsentStatus::Unknown;
    choice_.clear();
}

// The reset comes first, so a missing file leaves Unknown with no choice, and the next Store
// creates it. Each kind of damage fills `why`, which leads to one common exit at the end.
void HouseConsentService::UseFile(const std::filesystem::path& file) {
    UseMemory();
    file_ = file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string text;
    ReadTextFile(file.string(), text);
    std::string why;
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object() || !j.contains("status") || !j["status"].is_string())
            why = "expected {\"status\": ..., \"choice\": ...}";
        else if (auto s = ConsentStatusFromName(j["status"].get<std::string>()); !s)
            why = "unknown status " + j["status"].dump();
        else if (j.contains("choice") && !j["choice"].is_string())
            why = "the choice " + j["choice"].dump() + " is not a text";
        else {
            // Set before the choice is checked, because the check needs both. A file with
            // "required" and "consent" fails it, and both fields go back to their empty state
            // below. Obtained without a choice passes, since SetStatus can store just that.
            status_ = *s;
            if (j.contains("choice")) choice_ = j["choice"].get<std::string>();
            // The answer is one of two words, and only an obtained status carries one.
            if (!choice_.empty() && choice_ != "consent" && choice_ != "decline")
                why = "unknown choice \"" + choice_ + "\"";
            else if (!choice_.empty() && status_ != ConsentStatus::Obtained)
                why = "the choice \"" + choice_ + "\" with the status \"" + ConsentStatusName(status_) + "\"";
            if (!why.empty()) {
                status_ = ConsentStatus::Unknown;
                choice_.clear();
            }
        }
    } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers too large for a double
        why = std::string("not valid JSON: ") + e.what();
    }
    if (!why.empty()) {
        Log::Errorf("{}: the consent file is damaged ({}); the player will be asked again", file.string(),
                    why);
        // Moving the file frees its name for the next Store.
        MoveAside(file);
    }
}

// A failed write is only logged: the status in memory still holds for this run.
void HouseConsentService::Store() {
    if (file_.empty()) return;
    nlohmann::json j = {{"status", ConsentStatusName(status_)}, {"choice", choice_}};
    std::string error;
    if (!WriteFileAtomically(file_.string(), DumpJson(j) + "\n", error))
        Log::Errorf("{}: could not store the consent status: {}", file_.string(), error);
}

void HouseConsentService::SetStatus(ConsentStatus status) {
    status_ = status;
    // Keeps the rule that UseFile checks. A choice left beside another status would make the
    // stored file count as damaged at the next start.
    if (status != ConsentStatus::Obtained) choice_.clear();
    Store();
}

ConsentStatus HouseConsentService::Update(const ConsentRequest& request) {
    if (status_ != ConsentStatus::Unknown) return status_;
    // The house service places every device outside the consent region unless a test
    // device asks to be placed inside it; players under the age of consent are not asked.
    bool inRegion = !request.debug.testDeviceHashedIds.empty() &&
                    request.debug.geography == ConsentGeography::EuropeanEconomicArea;
    // EuropeanEconomicArea with at least one listed device gives Required; with an empty list, or
    // a player under age, it gives NotRequired. The listed identifiers themselves are not compared
    // with anything.
    status_ = inRegion && !request.underAgeOfConsent ? ConsentStatus::Required : ConsentStatus::NotRequired;
    Store();
    return status_;
}

// Obtained counts too, so a player who has already answered can open the form again and change the
// answer.
bool HouseConsentService::FormAvailable(bool fill) const {
    return fill && (status_ == ConsentStatus::Required || status_ == ConsentStatus::Obtained);
}

// The callback must not be empty, or formOnScreen stays false and the form never shows.
void HouseConsentService::OpenForm(std::function<void()> onDismissed) {
    onDismissed_ = std::move(onDismissed);
}

void HouseConsentService::CloseForm() {
    // Taken out and cleared before it runs, so the callback already sees the form as closed and
    // may open it again without that being wiped afterwards.
    auto done = std::move(onDismissed_);
    onDismissed_ = nullptr;
    if (done) done();
}

bool HouseConsentService::Choose(bool consent, std::string& error) {
    if (!formOnScreen()) {
        error = "no consent form is on screen";
        return false;
    }
    // Declining also gives Obtained: the status says that an answer exists, the choice says which.
    // Both are set and stored before CloseForm, so the callback reads the new decision.
    status_ = ConsentStatus::Obtained;
    choice_ = consent ? "consent" : "decline";
    Store();
    CloseForm();
    return true;
}

bool HouseConsentService::Dismiss(std::string& error) {
    if (!formOnScreen()) {
        error = "no consent form is on screen";
        return false;
    }
    CloseForm();
    return true;
}

}  // namespace tv
