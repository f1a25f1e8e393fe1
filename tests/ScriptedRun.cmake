# The start every report check shares: a fresh data folder, one headless scripted run whose
# exit code must be EXPECT_EXIT (0 when it is not given), and its report read into `report`.
#   include(.../ScriptedRun.cmake) with BIN, SCRIPT, DATA and REPORT set
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA} --report ${REPORT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_EXIT}\n${out}\n${err}")
endif()
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "no report written at ${REPORT}")
endif()
file(READ ${REPORT} report)
