/*
 * Implements the consent calls on top of the single HouseAdNetwork, whose consent object holds the
 * status, the player's choice and whether a form is open. Each request is written to the network's
 * record first, and its outcome reaches the caller through a callback handed to Post. An update
 * sets the status that the availability and privacy checks then read, so it belongs before loading
 * a form. Showing a form ends either in a FormError or, after the player's choice, in an empty
 * optional.
 */
#include "platform/ads/ConsentForm.h"

#include "platform/ads/ConsentInformation.h"
#include "platform/ads/HouseAdNetwork.h"

namespace tv {

// The callback is only ever given an empty optional, as this path has no failure. An EEA request
// with two test devices and no age flag is recorded as "geography=EEA test_devices=2
// under_age=false".
void ConsentInformation::Update(const ConsentRequest& request,
                                std::function<void(std::optional<FormError>)> done) {
    auto& net = HouseAdNetwork::Get();
    std::string detail = request.debug.geography == ConsentGeography::EuropeanEconomicArea ? "geography=EEA"
                         : request.debug.geography == ConsentGeography::NotEuropeanEconomicArea
                             ? "geography=not EEA"
                             : "geography=off";
    detail += " test_devices=" + std::to_string(request.debug.testDeviceHashedIds.size());
    detail += request.underAgeOfConsent ? " under_age=true" : " under_age=false";
    net.Record(AdFormat::Consent, "update", detail);
    // The request is captured by value because the caller's reference may be gone when the
    // callback runs.
    net.Post(net.answer(AdFormat::Consent).delay, [request, done] {
        auto& net = HouseAdNetwork::Get();
        ConsentStatus s = net.consent().Update(request);
        net.Record(AdFormat::Consent, "info_updated", ConsentStatusName(s));
        if (done) done(std::nullopt);
    });
}

ConsentStatus ConsentInformation::status() {
    return HouseAdNetwork::Get().consent().status();
}

bool ConsentInformation::IsConsentFormAvailable() {
    auto& net = HouseAdNetwork::Get();
    return net.consent().FormAvailable(net.answer(AdFormat::Consent).fill);
}

// Obtained counts as well as Required, so a player who has already answered can still change the
// answer.
bool ConsentInformation::PrivacyOptionsRequired() {
    ConsentStatus s = HouseAdNetwork::Get().consent().status();
    return s == ConsentStatus::Required || s == ConsentStatus::Obtained;
}

// Skips Load and its availability check. The temporary form may die when Show returns, since the
// callbacks Show leaves behind capture only `dismissed`, not the form.
void ConsentForm::ShowPrivacyOptionsForm(std::function<void(std::optional<FormError>)> dismissed) {
    auto& net = HouseAdNetwork::Get();
    net.Record(AdFormat::Consent, "privacy_options");
    if (!ConsentInformation::PrivacyOptionsRequired()) {
        FormError e{2, "Privacy options are not required here."};
        net.Post(0.0f, [e, dismissed] {
            HouseAdNetwork::Get().Record(AdFormat::Consent, "form_show_failed", e.message);
            if (dismissed) dismissed(e);
        });
        return;
    }
    // A form of its own, shown once.
    std::shared_ptr<ConsentForm>(new ConsentForm())->Show(std::move(dismissed));
}

void ConsentForm::Load(LoadCallback done) {
    auto& net = HouseAdNetwork::Get();
    net.Record(AdFormat::Consent, "form_load");
    net.Post(net.answer(AdFormat::Consent).delay, [done] {
        auto& net = HouseAdNetwork::Get();
        // Availability is tested when the callback runs, so an update finishing after Load was
        // called still counts.
        if (!ConsentInformation::IsConsentFormAvailable()) {
            FormError e{3, "No consent form is available."};
            net.Record(AdFormat::Consent, "form_load_failed", e.message);
            if (done) done(nullptr, e);
            return;
        }
        net.Record(AdFormat::Consent, "form_loaded");
        if (done) done(std::shared_ptr<ConsentForm>(new ConsentForm()), std::nullopt);
    });
}

bool ConsentForm::OnScreen() {
    return HouseAdNetwork::Get().consent().formOnScreen();
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> dismissed) {
    auto& net = HouseAdNetwork::Get();
    net.Record(AdFormat::Consent, "form_show");
    std::string why;
    // The first reason that holds is the one reported.
    if (shown_)
        why = "This consent form has already been shown.";
    else if (net.consent().formOnScreen())
        why = "Another consent form is on screen.";
    else if (net.answer(AdFormat::Consent).failShow)
        why = "The consent form could not be presented.";
    if (!why.empty()) {
        FormError e{1, why};
        net.Post(0.0f, [e, dismissed] {
            HouseAdNetwork::Get().Record(AdFormat::Consent, "form_show_failed", e.message);
            if (dismissed) dismissed(e);
        });
        return;
    }
    // Set only past the checks, so a refused form can be tried again.
    shown_ = true;
    net.Record(AdFormat::Consent, "form_opened");
    net.consent().OpenForm([dismissed] {
        auto& net = HouseAdNetwork::Get();
        net.Record(AdFormat::Consent, "form_dismissed", net.consent().choice());
        // The choice is recorded before `dismissed` is posted.
        net.Post(0.0f, [dismissed] {
            if (dismissed) dismissed(std::nullopt);
        });
    });
}

}  // namespace tv
