#pragma once
// The house network's consent service: the player's consent status and choice, kept in a
// small file in the data folder so that the answer holds between runs, and the form on
// screen with its two choices.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ads/ConsentTypes.h"

namespace tv {

class HouseConsentService {
  public:
    // Keeps the status in `file` (read now; a damaged file is moved aside, never lost).
    void UseFile(const std::filesystem::path& file);
    // Keeps the status in memory only (tests, or no data folder).
    void UseMemory();
    const std::filesystem::path& file() const { return file_; }

    ConsentStatus status() const { return status_; }
    // "consent", "decline" or "" (no choice made yet).
    const std::string& choice() const { return choice_; }
    // Sets the status the service holds (scripted runs); stored at once.
    void SetStatus(ConsentStatus status);

    // Answers an information update: a status not yet determined is worked out from the
    // request (region, age); a determined one stays.
    ConsentStatus Update(const ConsentRequest& request);
    bool FormAvailable(bool fill) const;

    // ---- the form on screen ----
    bool formOnScreen() const { return static_cast<bool>(onDismissed_); }
    void OpenForm(std::function<void()> onDismissed);
    // The player's answer: either one obtains a decision, which is stored.
    bool Choose(bool consent, std::string& error);
    // The form is closed with no choice (the back key): the status stays.
    bool Dismiss(std::string& error);

  private:
    void Store();
    void CloseForm();

    std::filesystem::path file_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::string choice_;
    std::function<void()> onDismissed_;
};

}  // namespace tv
