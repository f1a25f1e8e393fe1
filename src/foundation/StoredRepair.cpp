/*
 * Tests a stored number against its bounds and, when it fails, writes the replacement through
 * Prefs before returning it.
 */
#include "foundation/StoredRepair.h"

#include <limits>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tv {

int KeepInRange(const char* key, int value, int lo, int hi, int repair, std::string_view meaning) {
    if (value >= lo && value <= hi) return value;
    // An upper bound of INT_MAX means no upper limit, so the warning names the lower one alone.
    if (hi == std::numeric_limits<int>::max())
        Log::Warningf("Stored \"{}\" is {}, below {}; repaired to {}: {}.", key, value, lo, repair, meaning);
    else
        Log::Warningf("Stored \"{}\" is {}, outside {}..{}; repaired to {}: {}.", key, value, lo, hi, repair,
                      meaning);
    Prefs::SetInt(key, repair);
    return repair;
}

}  // namespace tv
