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
# A new player's first start of the menu, through the binary: the stored defaults appear.
add_test(NAME cli.menu_first_start
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/menu_first_start.json
      -DDATA=${TV_DATA}/menu -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/menu-report.json
      -DEXPECT_EXIT=0 "-DEXPECT=\"UnlockLevelsMiniMode\": {" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)

# How the command line answers a person: usage errors exit 2 with one line naming the option.
# Each case: name | exit code | what the output must hold | arguments (comma-separated).
set(TV_CLI_CASES
  "version|0|^tolvara ${PROJECT_VERSION}|--version"
  "help_lists_the_scenes|0|Scenes .*FlightTest.*Game_Mini.*Game_Play.*Menu.*Start.*UiGallery|--help"
  "negative_seconds|2|^tolvara: --seconds: \"-1\" is not a number of seconds above 0|--seconds,-1"
  "seconds_not_a_number|2|--seconds: \"soon\" is not a number|--seconds,soon"
  "unknown_option|2|^tolvara: .*--fly-upside-down|--fly-upside-down"
  "seed_not_a_number|2|^tolvara: --seed: \"notanumber\" is not a whole number|--seed,notanumber"
  "plane_out_of_range|2|^tolvara: --plane|--plane,7"
  "screenshot_headless|2|--screenshot needs a window|--headless,--screenshot,x.png"
  "assets_missing|2|^tolvara: --assets \"${CMAKE_CURRENT_BINARY_DIR}/no-such-folder\": no such folder|--assets,${CMAKE_CURRENT_BINARY_DIR}/no-such-folder"
  "assets_not_a_folder|2|--assets \"${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake\": not a folder|--assets,${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake"
  "assets_without_scenes|2|--assets \"${CMAKE_CURRENT_SOURCE_DIR}/scripts\": not an asset folder|--assets,${CMAKE_CURRENT_SOURCE_DIR}/scripts"
  # Runs too long to count (or to end) are refused, not cut to nothing or left running for ever.
  "seconds_past_a_year|2|^tolvara: --seconds: \"1e16\" is not a number of seconds above 0 and at most 31536000 \\(a year\\)|--headless,--seconds,1e16"
  "seconds_out_of_range|2|^tolvara: --seconds: \"1e308\" is not a number of seconds|--headless,--seconds,1e308"
  "seconds_infinite|2|^tolvara: --seconds: \"inf\" is not a number of seconds|--headless,--seconds,inf"
  "after_infinite|2|^tolvara: --after: \"inf\" is not a number of seconds from 0 to 31536000|--screenshot,x.png,--after,inf"
  # An option without the one it goes with would be ignored.
  "after_without_screenshot|2|^tolvara: --after requires --screenshot|--headless,--after,1"
  "view_without_level|2|^tolvara: --view requires --level|--headless,--view,2"
  "report_without_script|2|^tolvara: --report goes with --script or --replay|--headless,--report,x.json"
  "check_levels_with_level|2|^tolvara: --check-levels excludes --level|--check-levels,--level,3"
  "check_levels_with_scene|2|^tolvara: --check-levels excludes --scene|--check-levels,--scene,Menu"
  "script_with_scene|2|^tolvara: --script excludes --scene|--headless,--script,${CMAKE_CURRENT_SOURCE_DIR}/scripts/wallet.json,--scene,Menu"
  "script_with_seconds|2|^tolvara: --script excludes --seconds|--headless,--script,${CMAKE_CURRENT_SOURCE_DIR}/scripts/wallet.json,--seconds,5"
  # A data folder the player named that cannot be used is a usage error, not a run in memory.
  "data_dir_is_a_file|2|^tolvara: Data folder \"${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake\" cannot be used: it exists and is not a folder|--headless,--seconds,0.1,--data-dir,${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake")
foreach(case ${TV_CLI_CASES})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 code)
  list(GET parts 2 expect)
  list(GET parts 3 args)
  set(one_line ON)
  if(code EQUAL 0)
    set(one_line OFF)
  endif()
  add_test(NAME cli.usage.${name}
    COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=${args}" -DEXPECT_EXIT=${code} "-DEXPECT=${expect}"
      -DONE_LINE=${one_line} -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
  # Each answers at once; a run that goes on instead is the fault.
  set_tests_properties(cli.usage.${name} PROPERTIES TIMEOUT 60)
endforeach()

# An empty --data-dir names no folder: refused, and nothing is written to the home folder.
add_test(NAME cli.usage.data_dir_empty
  COMMAND ${CMAKE_COMMAND} -E env HOME=${TV_DATA}/empty-home XDG_DATA_HOME=${TV_DATA}/empty-home/xdg
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--headless,--seconds,0.1,--data-dir" -DEMPTY_LAST=ON
      -DEXPECT_EXIT=2 "-DEXPECT=^tolvara: --data-dir: an empty name names no folder" -DONE_LINE=ON
      -DABSENT=${TV_DATA}/empty-home -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
set_tests_properties(cli.usage.data_dir_empty PROPERTIES TIMEOUT 60)

# --after 0 takes the first frame (in a window, on a private Xvfb when there is no display).
add_test(NAME cli.screenshot_after_0_is_the_first_frame
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with-xvfb.sh
    ${CMAKE_COMMAND} -DBIN=${TV_BIN}
      "-DARGS=--scene,UiGallery,--screenshot,${CMAKE_CURRENT_BINARY_DIR}/after-0.png,--after,0,--data-dir,${TV_DATA}/after-0"
      -DEXPECT_EXIT=0 -DFILE=${CMAKE_CURRENT_BINARY_DIR}/after-0.png -DFILE_EXPECT=^.PNG
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
set_tests_properties(cli.screenshot_after_0_is_the_first_frame PROPERTIES TIMEOUT 60
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# The environment variable names an asset folder too, and a bad one is refused the same way.
add_test(NAME cli.usage.assets_environment_checked
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_ASSETS=${CMAKE_CURRENT_SOURCE_DIR}/scripts
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DARGS=--headless -DEXPECT_EXIT=2
      "-DEXPECT=^tolvara: TOLVARA_ASSETS \"${CMAKE_CURRENT_SOURCE_DIR}/scripts\": not an asset folder"
      -DONE_LINE=ON -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
# The copies below are made when CMake configures; an edited asset configures again, so
# they never lag the game's own files.
file(GLOB_RECURSE TV_ASSET_FILES ${CMAKE_SOURCE_DIR}/assets/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TV_ASSET_FILES})
# ... and a good one is used: a copy of the game's assets whose Start scene is the interface gallery.
set(TV_OTHER_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/other-assets)
file(COPY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TV_OTHER_ASSETS})
file(COPY_FILE ${CMAKE_SOURCE_DIR}/assets/scenes/UiGallery.json ${TV_OTHER_ASSETS}/scenes/Start.json)
add_test(NAME cli.assets_environment_used
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_ASSETS=${TV_OTHER_ASSETS}
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--headless,--seconds,0.2,--verbose,--data-dir,${TV_DATA}/other-assets"
      -DEXPECT_EXIT=0 "-DEXPECT=Assets from ${TV_OTHER_ASSETS}" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)

# --check-levels: the game's own worlds pass; a copy whose Level06 route lost its last
# checkpoint fails, naming the file and the ring.
set(TV_BROKEN_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/broken-level-assets)
file(COPY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TV_BROKEN_ASSETS})
file(READ ${CMAKE_SOURCE_DIR}/assets/levels/Level06.json TV_LEVEL06)
string(REPLACE "\"world/LastRing\", \"name\": \"Ring8\"" "\"world/Ring\", \"name\": \"Ring8\"" TV_LEVEL06
  "${TV_LEVEL06}")
file(WRITE ${TV_BROKEN_ASSETS}/levels/Level06.json "${TV_LEVEL06}")
add_test(NAME cli.check_levels_broken_world
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--check-levels,--assets,${TV_BROKEN_ASSETS}" -DEXPECT_EXIT=1
    "-DEXPECT=${TV_BROKEN_ASSETS}/levels/Level06.json: Level06/Route/Ring8: tagged \"CheckPoints\", expected \"LastCheckPoints\""
    "-DREJECT=Level0[1-57-9]\\.json|Level[1-3][0-9]\\.json" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
add_test(NAME cli.check_levels_game_worlds
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--check-levels,--assets,${CMAKE_SOURCE_DIR}/assets" -DEXPECT_EXIT=0
    "-DEXPECT=^30 worlds and 20 mini levels under .*/levels checked: no faults" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)

# --check-levels reports what the game refuses to play, each by file, object and field: numbers
# out of the physics' reach, a route or a goal that is not there, and a career level whose
# world file is gone.
set(TV_HOSTILE_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/hostile-level-assets)
file(REMOVE_RECURSE ${TV_HOSTILE_ASSETS})
file(COPY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TV_HOSTILE_ASSETS})
function(tv_spoil_level n from to)
  file(READ ${CMAKE_SOURCE_DIR}/assets/levels/Level${n}.json text)
  string(REPLACE "${from}" "${to}" spoiled "${text}")
  if(spoiled STREQUAL text)
    message(FATAL_ERROR "Level${n}.json holds no ${from}")
  endif()
  file(WRITE ${TV_HOSTILE_ASSETS}/levels/Level${n}.json "${spoiled}")
endfunction()
tv_spoil_level(03 "{\"template\": \"world/look/Alpine\"}"
  "{\"template\": \"world/look/Alpine\", \"set\": {\"Terrain:Terrain.size\": 1e20}}")
tv_spoil_level(05 "\"position\": [0, 212, -2300]" "\"position\": [1e15, 1e15, 1e15]")
tv_spoil_level(07 "{\"template\": \"world/look/Islands\"}"
  "{\"template\": \"world/look/Islands\", \"set\": {\"Terrain:Terrain.height\": 1e38}}")
file(REMOVE ${TV_HOSTILE_ASSETS}/levels/Level09.json)
tv_spoil_level(12 "{\"name\": \"Route\"" "{\"name\": \"Rings\"")
tv_spoil_level(13 "{\"template\": \"world/Goal\", " "{\"name\": \"NoGoal\", ")
set(TV_HOSTILE ${TV_HOSTILE_ASSETS}/levels)
add_test(NAME cli.check_levels_unplayable_worlds
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--check-levels,--assets,${TV_HOSTILE_ASSETS}" -DEXPECT_EXIT=1
    "-DEXPECT=^${TV_HOSTILE}/Level03.json: Level03/Look/Terrain: Terrain.size: 1e\\+20 is out of reach[^\n]*\n${TV_HOSTILE}/Level05.json: Level05/Route/Ring1: position: lies at \\[1e\\+15, 1e\\+15, 1e\\+15\\], out of reach[^\n]*\n${TV_HOSTILE}/Level07.json: Level07/Look/Terrain: Terrain.height: 1e\\+38 is out of reach[^\n]*\n${TV_HOSTILE}/Level09.json: missing: career level 9 has no world\n${TV_HOSTILE}/Level12.json: Level12/Route: missing: the level has no route of rings\n.*${TV_HOSTILE}/Level13.json: Level13: 0 \"Completed\" goals; the level has one\n"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
# ... and the game refuses them: a world out of reach loads nothing (it aborted the game in the
# physics library before), naming what is wrong, with exit code 1.
add_test(NAME cli.level_view_refuses_a_world_out_of_reach
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN}
      "-DARGS=--headless,--level,5,--seconds,1,--assets,${TV_HOSTILE_ASSETS},--data-dir,${TV_DATA}/hostile"
      -DEXPECT_EXIT=1 "-DEXPECT=Level05.json cannot be played:\n  Level05/Route/Ring1: position: lies at"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
# An asset folder that cannot be read says so, not that it has no scenes/ folder.
add_test(NAME cli.usage.assets_unreadable
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} -DDIR=${CMAKE_CURRENT_BINARY_DIR}/unreadable-assets
    -P ${CMAKE_CURRENT_SOURCE_DIR}/run_unreadable_assets.cmake)
set_tests_properties(cli.usage.assets_unreadable PROPERTIES TIMEOUT 60)

# The terminal shows warnings and errors; the info lines (the ad service's among them) go to
# the log file in the data folder, and to the terminal only with --verbose.
add_test(NAME cli.info_lines_stay_off_the_terminal
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--headless,--seconds,2,--data-dir,${TV_DATA}/quiet"
    -DEXPECT_EXIT=0 "-DREJECT=\\[info\\]|Loading banner ad" -DFILE=${TV_DATA}/quiet/tolvara.log
    "-DFILE_EXPECT=info \\[[0-9.]+\\] Loading banner ad." -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
add_test(NAME cli.verbose_shows_info_lines
  COMMAND ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--headless,--seconds,2,--verbose,--data-dir,${TV_DATA}/verbose"
    -DEXPECT_EXIT=0 "-DEXPECT=\\[info\\] Loading banner ad." -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)

# --plane flies the plane for the run and stores nothing: the store after the run has no "Plane".
add_test(NAME cli.plane_is_for_the_run_only
  COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    ${CMAKE_COMMAND} -DBIN=${TV_BIN} "-DARGS=--headless,--plane,3,--script,${CMAKE_CURRENT_SOURCE_DIR}/scripts/plane_for_run.json,--data-dir,${TV_DATA}/plane,--report,${CMAKE_CURRENT_BINARY_DIR}/plane-report.json"
      -DEXPECT_EXIT=0 -DFILE=${CMAKE_CURRENT_BINARY_DIR}/plane-report.json
      "-DFILE_EXPECT=\"FlightTestGround.chosenPlane\": 3" "-DFILE_REJECT=\"Plane\": {" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_cli.cmake)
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
