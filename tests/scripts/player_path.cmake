# The player's path, as a player has it: the binary started with no scene named on a fresh
# data folder, in a window (a private Xvfb when there is no display), the real clock, frames of
# a real machine's uneven lengths (8 to 33 ms, drawn with the run's seed), the house ad network
# live, and only a player's input through the window's events (taps, keys, a plugged-in pad).
# The first start goes from the splash and the consent form to level 2 and out by EXIT -> YES;
# the returning player starts again on the same data folder; the gamepad path is the first
# start again by a gamepad alone. Their screenshots are kept in
# build/debug/tests/player-*-shots to be looked at.
set(TV_PLAYER_DATA ${CMAKE_CURRENT_BINARY_DIR}/script-data/player-path)
foreach(run plain_start returning_player)
  add_test(NAME player.${run}
    COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
      ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DRUN=${run}
        -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/${run}.json -DDATA=${TV_PLAYER_DATA}
        -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/player-${run}-report.json
        -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/player-${run}-shots
        -P ${CMAKE_CURRENT_SOURCE_DIR}/app/check_player_path.cmake)
  set_tests_properties(player.${run} PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
# The same first start by a gamepad alone, on a data folder of its own.
add_test(NAME player.gamepad_path
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DRUN=gamepad_path
      -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/gamepad_path.json -DDATA=${TV_PLAYER_DATA}-gamepad
      -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/player-gamepad_path-report.json
      -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/player-gamepad_path-shots
      -P ${CMAKE_CURRENT_SOURCE_DIR}/app/check_player_path.cmake)
set_tests_properties(player.gamepad_path PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# The returning player needs the first start's data folder, and nothing else may use it meanwhile.
set_tests_properties(player.plain_start PROPERTIES FIXTURES_SETUP player_data RESOURCE_LOCK player_data)
set_tests_properties(player.returning_player PROPERTIES FIXTURES_REQUIRED player_data RESOURCE_LOCK player_data)

# SIGTERM and SIGINT end a run cleanly: a windowed scripted run, the windowed game and a headless one.
add_test(NAME player.signals_end_runs_cleanly
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/signals_end_runs.sh $<TARGET_FILE:tolvara>
          ${CMAKE_CURRENT_BINARY_DIR}/signals)
set_tests_properties(player.signals_end_runs_cleanly PROPERTIES TIMEOUT 300
  ENVIRONMENT "ALSOFT_DRIVERS=null;TOLVARA_QUIET=1;ASAN_OPTIONS=detect_leaks=0")
