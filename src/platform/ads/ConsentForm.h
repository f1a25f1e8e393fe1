#pragma once
// The consent form: loaded from the consent service, shown over the game, dismissed by the
// player's choice. Callbacks arrive on the main thread.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ads/ConsentTypes.h"

namespace tv {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;
    static void Load(LoadCallback done);
    // `dismissed` runs when the player has closed the form (or with the error that kept it off screen).
    void Show(std::function<void(std::optional<FormError> error)> dismissed);
    // A consent form is on screen, waiting for the player.
    static bool OnScreen();
    // The form again, for a player who wants to change the answer (the settings' privacy
    // choice): loaded and shown at once; `dismissed` runs when it closes, or with the error
    // that kept it off screen (no privacy choices where the player is, or a form already up).
    static void ShowPrivacyOptionsForm(std::function<void(std::optional<FormError> error)> dismissed);

  private:
    ConsentForm() = default;
    bool shown_ = false;
};

}  // namespace tv
