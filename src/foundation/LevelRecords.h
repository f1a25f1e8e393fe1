#pragma once
// The best totals of finished levels, one stored value a level ("BestTotal<n>",
// "BestTotalMiniMode<n>"). The level scenes record a finished level's total; the menu's
// level lists show a tick and the best total on the card of every level that has one.

#include <optional>

namespace tv::LevelRecords {

enum class Mode { Career, Mini };

// Keeps `total` as the level's best when it beats the stored one (or is the first); true
// when it is a new best.
bool Record(Mode mode, int level, int total);
// The best total of a finished level; empty for a level never finished. A stored value
// below 0 (never written by the game) is reported once a read and counts as no record.
std::optional<int> Best(Mode mode, int level);

}  // namespace tv::LevelRecords
