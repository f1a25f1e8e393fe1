#include "foundation/PlayerData.h"

#include <algorithm>
#include <limits>

#include "foundation/StoredKeys.h"
#include "foundation/StoredRepair.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tv {

int PlayerData::currency = 0;

namespace {
// The stored balance, read with the in-memory one as default. A debt is never stored by the
// game, so one found there is a damaged value and the wallet starts again from nothing.
int StoredCash() {
    return KeepInRange(Keys::Cash, Prefs::GetInt(Keys::Cash, PlayerData::currency), 0,
                       std::numeric_limits<int>::max(), 0, "a balance is never below 0");
}
}  // namespace

void PlayerData::LoadCurrency() {
    // The first start of the menu finds no balance: begin with a clean store.
    if (!Prefs::HasKey(Keys::Cash)) {
        ClearData();
        return;
    }
    currency = StoredCash();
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
    long long sum = static_cast<long long>(StoredCash()) + amount;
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
