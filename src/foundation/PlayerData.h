#pragma once
// The wallet: the coin balance in memory, mirrored in the stored key "Cash".

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class PlayerData : public Behaviour {
  public:
    static int currency;

    static void LoadCurrency();
    static void SaveCurrency();
    static void AddCurrency(int amount);
    static void DeductCurrency(int amount);
    static void ClearData();

    void Describe(Describer& d) override;
};

}  // namespace tv
