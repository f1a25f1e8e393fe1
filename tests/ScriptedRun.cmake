# The start every report check shares: a fresh data folder (kept as it is with KEEP_DATA),
# one scripted run (headless unless SHOTS is set) whose exit code must be EXPECT_EXIT (0 when
# it is not given), and its report read into `report`.
#   include(.../ScriptedRun.cmake) with BIN, SCRIPT, DATA and REPORT set, SHOTS and KEEP_DATA optional
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
if(NOT KEEP_DATA)
  file(REMOVE_RECURSE ${DATA})
endif()
# With SHOTS set the run is windowed, on a private X server (tests/with-xvfb.sh) when there is
# no display, and the script's @OUT@ names that folder for its screenshots.
if(DEFINED SHOTS)
  file(REMOVE_RECURSE ${SHOTS})
  file(MAKE_DIRECTORY ${SHOTS})
  file(READ ${SCRIPT} text)
  string(REPLACE "@OUT@" "${SHOTS}" text "${text}")
  set(SCRIPT ${SHOTS}/script.json)
  file(WRITE ${SCRIPT} "${text}")
  set(run bash ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh ${BIN})
else()
  set(run ${BIN} --headless)
endif()
execute_process(COMMAND ${run} --script ${SCRIPT} --data-dir ${DATA} --report ${REPORT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}\n${out}\n${err}")
endif()
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "no report written at ${REPORT}")
endif()
file(READ ${REPORT} report)
