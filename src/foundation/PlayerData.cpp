#include "foundation/PlayerData.h"

#include <algorithm>
#include <limits>

#include "foundation/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tv {

int PlayerData::currency = 0;

void PlayerData::LoadCurrency() {
    // The first start of the menu finds no balance: begin with a clean store.
    if (!Prefs::HasKey(Keys::Cash)) {
        ClearData();
        return;
    }
    currency = Prefs::GetInt(Keys::Cash, currency);
}

void PlayerData::SaveCurrency() {
    Prefs::SetInt(Keys::Cash, currency);
}

void PlayerData::AddCurrency(int amount) {
    if (amount < 0) {
        Log::Warningf(
            "PlayerData.AddCurrency({}): coins are added, never taken this way; the balance stays {}", amount,
            currency);
        return;
    }
    // The stored balance is the base, not the in-memory one, which may be stale. A full
    // wallet stays full rather than wrapping round to a debt.
    long long sum = static_cast<long long>(Prefs::GetInt(Keys::Cash, currency)) + amount;
    currency = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    // Taking a negative amount would be an addition by the back door (and could overflow).
    if (amount < 0) {
        Log::Warningf("PlayerData.DeductCurrency({}): a price is never negative; the balance stays {}",
                      amount, currency);
        return;
    }
    if (currency > 0) currency -= amount;
    SaveCurrency();
}

void PlayerData::ClearData() {
    Prefs::DeleteAll();
    SaveCurrency();
    Log::Info("Player data has been reset.");
}

void PlayerData::Describe(Describer& d) {
    d.Static("currency", currency);
    d.StaticMethod("LoadCurrency", &PlayerData::LoadCurrency);
    d.StaticMethod("SaveCurrency", &PlayerData::SaveCurrency);
    d.StaticMethod("AddCurrency", &PlayerData::AddCurrency);
    d.StaticMethod("DeductCurrency", &PlayerData::DeductCurrency);
    d.StaticMethod("ClearData", &PlayerData::ClearData);
}

TV_COMPONENT(PlayerData);

}  // namespace tv
