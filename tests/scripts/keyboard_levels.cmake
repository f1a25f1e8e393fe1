# A player on a fresh install (its steering, arrow buttons; the house ads live, the consent
# form answered and the welcome ad closed) flies levels 1, 2, 4, 7 and 12 of the career by the
# keyboard alone: the automatic pilot's keyboard hands ({"autopilot": "keys"}), whose presses
# reach the game as key events through the window's queue, in a window at a real machine's
# uneven frame times; each level with the plane the career gives it. Screenshots in
# build/debug/tests/keyboard-level-N-shots.
foreach(row "1;0;2;320" "2;0;2;320" "4;1;2;380" "7;2;3;420" "12;4;5;300")
  list(GET row 0 level)
  list(GET row 1 plane)
  list(GET row 2 unlock)
  list(GET row 3 flight)
  add_test(NAME cli.keyboard_player_finishes_level_${level}
    COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
      ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DLEVEL=${level} -DPLANE=${plane} -DUNLOCK=${unlock}
        -DFLIGHT=${flight} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/scripts/keyboard_level.json
        -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/keyboard-level-${level}
        -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/keyboard-level-${level}-report.json
        -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/keyboard-level-${level}-shots
        -P ${CMAKE_CURRENT_SOURCE_DIR}/simulator/check_keyboard_level.cmake)
  # The GL driver keeps memory until exit that leak checking cannot trace (as the smoke test).
  set_tests_properties(cli.keyboard_player_finishes_level_${level} PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
