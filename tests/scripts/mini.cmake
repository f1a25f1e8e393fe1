# The mini mode through the real binary: the automatic pilot, turned on by its scripted step,
# flies level 1 to the finish.
add_test(NAME cli.mini_autopilot_finishes_level_1
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/mini_autopilot.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/mini-autopilot -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/mini-autopilot-report.json
      -DEXPECT_EXIT=0 "-DEXPECT=gameComplete" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
