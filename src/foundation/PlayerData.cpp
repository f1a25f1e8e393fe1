#include "foundation/PlayerData.h"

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
    // The stored balance is the base, not the in-memory one, which may be stale.
    currency = Prefs::GetInt(Keys::Cash, currency) + amount;
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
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
