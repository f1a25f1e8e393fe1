# The flight test ground, flown from the runway by a scripted run of the real binary.
add_test(NAME cli.flight_test_ground_takes_off
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/flight_test_ground.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/flight -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/flight-report.json
      -P ${CMAKE_CURRENT_SOURCE_DIR}/simulator/flight/check_flight_report.cmake)
