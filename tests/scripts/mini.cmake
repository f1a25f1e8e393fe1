# The mini mode through the real binary: the automatic pilot, turned on by its scripted step,
# flies level 1 to the finish.
add_test(NAME cli.mini_autopilot_finishes_level_1
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/mini_autopilot.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/mini-autopilot -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/mini-autopilot-report.json
      -DEXPECT_EXIT=0 "-DEXPECT=gameComplete" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)

# --check-levels on a copy whose mini level 5 lost its finish: the file and the level are named.
set(TV_BROKEN_MINI_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/broken-mini-assets)
file(COPY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TV_BROKEN_MINI_ASSETS})
file(READ ${CMAKE_SOURCE_DIR}/assets/levels/mini/Mini05.json TV_MINI05)
string(REGEX REPLACE ",\n  {\"template\": \"mini/Finish\"[^\n]*" "" TV_MINI05 "${TV_MINI05}")
file(WRITE ${TV_BROKEN_MINI_ASSETS}/levels/mini/Mini05.json "${TV_MINI05}")
add_test(NAME cli.check_levels_broken_mini_level
  COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> "-DARGS=--check-levels,--assets,${TV_BROKEN_MINI_ASSETS}"
    -DEXPECT_EXIT=1 "-DEXPECT=${TV_BROKEN_MINI_ASSETS}/levels/mini/Mini05.json: Mini05: missing: the level has no \"Finish\""
    "-DREJECT=Mini0[1-46-9]\\.json|Mini[12][0-9]\\.json|Level[0-3][0-9]\\.json" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)

# The pilot in a window in jittered real frames, on three seeds: level 6 finished each time,
# scores above 0 that differ with the seed, and a screenshot of each fight.
add_test(NAME cli.mini_pilot_jittered_in_a_window
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/mini_pilot_jittered.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/mini-jittered -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/mini-jittered-shots
      -P ${CMAKE_CURRENT_SOURCE_DIR}/mini/check_mini_seeds.cmake)
set_tests_properties(cli.mini_pilot_jittered_in_a_window PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
