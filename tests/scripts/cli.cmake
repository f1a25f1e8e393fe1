# The real binary: a scripted run from an empty data folder, and refusals of bad input.
set(TV_BIN $<TARGET_FILE:tolvara>)
set(TV_DATA ${CMAKE_CURRENT_BINARY_DIR}/script-data)
add_test(NAME cli.wallet_fresh_store
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/wallet.json
      -DDATA=${TV_DATA}/wallet -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/wallet-report.json
      -DEXPECT_EXIT=0 "-DEXPECT=Player data has been reset." -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
add_test(NAME cli.unknown_verb_exits_nonzero
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/bad_verb.json
      -DDATA=${TV_DATA}/bad -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/bad-report.json
      -DEXPECT_EXIT=1 "-DEXPECT=unknown verb" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
add_test(NAME cli.malformed_script_exits_2
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/malformed.json.txt
      -DDATA=${TV_DATA}/malformed -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/malformed-report.json
      -DEXPECT_EXIT=2 "-DEXPECT=not valid JSON" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
add_test(NAME cli.bad_option_is_refused COMMAND ${TV_BIN} --seed notanumber)
set_tests_properties(cli.bad_option_is_refused PROPERTIES WILL_FAIL TRUE)
# A new player's first start of the menu, through the binary: the stored defaults appear.
add_test(NAME cli.menu_first_start
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/menu_first_start.json
      -DDATA=${TV_DATA}/menu -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/menu-report.json
      -DEXPECT_EXIT=0 "-DEXPECT=\"UnlockLevelsMiniMode\": {" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
# Damaged input from outside: a script nested 100,000 deep (written here) is refused before
# anything walks it, and stored text that is not UTF-8 never stops the report.
string(REPEAT "[" 100000 TV_DEEP_OPEN)
string(REPEAT "]" 100000 TV_DEEP_CLOSE)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deep.json
  "{\"steps\": [{\"report\": \"deep\", \"get\": ${TV_DEEP_OPEN}${TV_DEEP_CLOSE}}]}\n")
add_test(NAME cli.deep_script_is_refused
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_BINARY_DIR}/deep.json
      -DDATA=${TV_DATA}/deep -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/deep-report.json
      -DEXPECT_EXIT=2 "-DEXPECT=deeper than 256 levels" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
find_program(SQLITE3 sqlite3 REQUIRED)
add_test(NAME cli.stored_text_not_utf8_is_reported
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSQLITE3=${SQLITE3}
    -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/wallet.json -DDATA=${TV_DATA}/not-utf8
    -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/not-utf8-report.json -P ${CMAKE_CURRENT_SOURCE_DIR}/run_damaged_text.cmake)
