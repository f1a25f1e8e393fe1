#pragma once
// Every analytics event the game sends, in one place. The level controllers and the menu
// call these; nothing else composes an event name or a parameter.
//
//  #  service            name                          parameters
//  1  analytics          "M_level_start"               "M_level_start" = mini level number
//  2  analytics          "M_level_start" + number      none
//  3  analytics          "M_level_fail"                "M_level_fail" = mini level number
//  4  analytics          "M_level_fail"                list: "no" = mini level number (64-bit)
//  5  analytics          "M_level_complete"            "M_level_complete" = mini level number
//  6  analytics          "M_level_complete"            list: "no" = mini level number (64-bit)
//  7  analytics          "level_start" + index         none
//  8  analytics          "level_complete" + index      none
//  9  analytics          "level_fail" + index          none
// 10  engine analytics   "level_selection"             "career_v" + version = chosen level
// 11  engine analytics   "level_selection"             "mini_v" + version = chosen level
//
// Mini level numbers count from 1; simulator indices from 0 ("level_start0" is the first).

#include <string>

namespace tv {

class AnalyticsCatalogue {
  public:
    // Events 1 and 2, always together and in this order.
    static void MiniLevelStart(int levelNo);
    // Events 3 and 4.
    static void MiniLevelFail(int levelNo);
    // Events 5 and 6.
    static void MiniLevelComplete(int levelNo);
    // Events 7, 8, 9.
    static void LevelStart(int levelIndex);
    static void LevelComplete(int levelIndex);
    static void LevelFail(int levelIndex);
    // Events 10 and 11.
    static void CareerLevelSelection(float version, int level);
    static void MiniLevelSelection(float version, int level);

    // A float in its shortest round-trip decimal form: 1.5 -> "1.5", 2 -> "2".
    static std::string VersionText(float version);
};

}  // namespace tv
