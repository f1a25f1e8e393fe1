# The career from the menu in a window by one kind of input alone: the keyboard, then a
# gamepad (a virtual pad SDL reports as plugged in). Menu to level 1 by focus and Return (A),
# the take-off by the throttle and the nose-up arrow, the rings by the place step, NEXT on
# the complete panel, and level 2 in flight. On a private Xvfb (tests/with-xvfb.sh): with no Xvfb
# to start they fail, they are never left out.
foreach(kind keyboard gamepad)
  add_test(NAME cli.career_by_${kind}_alone
    COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
      ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DKIND=${kind}
        -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/career_${kind}.json
        -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/career-${kind}
        -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/career-${kind}-report.json
        -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/career-${kind}-shots
        -P ${CMAKE_CURRENT_SOURCE_DIR}/simulator/check_career_inputs.cmake)
  # The GL driver keeps memory until exit that leak checking cannot trace (as the smoke test).
  set_tests_properties(cli.career_by_${kind}_alone PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
# The mini mode by a gamepad alone, to level 1's finish and on to level 2.
add_test(NAME cli.mini_by_gamepad_alone
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/mini_gamepad.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/mini-gamepad
      -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/mini-gamepad-report.json
      -DSHOTS=${CMAKE_CURRENT_BINARY_DIR}/mini-gamepad-shots
      -P ${CMAKE_CURRENT_SOURCE_DIR}/mini/check_mini_gamepad.cmake)
set_tests_properties(cli.mini_by_gamepad_alone PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
