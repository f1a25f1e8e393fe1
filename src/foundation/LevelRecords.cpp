/*
 * Keeps one stored integer for each mode and level; Record reads the old value through Best, so
 * both treat a damaged one alike.
 */
#include "foundation/LevelRecords.h"

#include <algorithm>
#include <string>

#include "foundation/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tv::LevelRecords {

namespace {
std::string KeyOf(Mode mode, int level) {
    return mode == Mode::Career ? Keys::BestTotal(level) : Keys::BestTotalMiniMode(level);
}
}  // namespace

std::optional<int> Best(Mode mode, int level) {
    std::string key = KeyOf(mode, level);
    if (!Prefs::HasKey(key)) return std::nullopt;
    int best = Prefs::GetInt(key);
    if (best < 0) {
        Log::Warningf("Stored \"{}\" is {}, below 0; the level shows no record.", key, best);
        return std::nullopt;
    }
    return best;
}

bool Record(Mode mode, int level, int total) {
    // A negative total becomes 0, since Best would reject it when read back.
    total = std::max(total, 0);
    std::optional<int> best = Best(mode, level);
    // A tie is no new best: with 500 stored, 500 returns false and 501 is written.
    if (best && *best >= total) return false;
    Prefs::SetInt(KeyOf(mode, level), total);
    return true;
}

}  // namespace tv::LevelRecords
