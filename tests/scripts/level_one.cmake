# Level 1 through the real binary: the plane is put through each ring of the route and the
# goal in turn, as if flown there; the complete panel comes up and the stored "Cash" holds
# the payout (100 + the rings' praise bonuses).
add_test(NAME cli.level_1_flown_to_the_complete_panel_pays_cash
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/level_one_flown.json
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/level-one -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/level-one-report.json
      -DRINGS=6 -P ${CMAKE_CURRENT_SOURCE_DIR}/simulator/check_level_report.cmake)
# Level 1 flown by the automatic pilot leaves its replay files; the headless check of one
# matches every checksum, and damaged ones are refused with one warning each.
add_test(NAME cli.replay_files_of_level_1_are_kept_checked_and_damaged_ones_refused
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/simulator/replay_cli.sh $<TARGET_FILE:tolvara>
    ${CMAKE_CURRENT_SOURCE_DIR}/scripts/replay_level_one.json ${CMAKE_CURRENT_BINARY_DIR}/replay-cli)
set_tests_properties(cli.replay_files_of_level_1_are_kept_checked_and_damaged_ones_refused PROPERTIES TIMEOUT 300)
