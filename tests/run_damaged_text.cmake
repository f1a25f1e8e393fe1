# A store file that is sound but holds text that is not UTF-8 (as a damaged disk may leave
# it): the scripted run still writes its report, twice in a row, with U+FFFD for the bad bytes.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first run failed (${rc})")
endif()
execute_process(COMMAND ${SQLITE3} ${DATA}/settings.db
  "INSERT OR REPLACE INTO settings VALUES ('PlayDate', 'string', CAST(x'3132ff3233' AS TEXT))"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not damage the store: ${err}")
endif()
foreach(run 1 2)
  file(REMOVE ${REPORT})
  execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA} --report ${REPORT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${REPORT} OR EXISTS ${REPORT}.part)
    message(FATAL_ERROR "run ${run}: exit code ${rc}, report written: ${REPORT}\n${out}\n${err}")
  endif()
  file(READ ${REPORT} report HEX)
  string(FIND "${report}" "3132efbfbd3233" at)  # "12", U+FFFD, "23"
  string(FIND "${err}" "\"PlayDate\" holds text that is not valid UTF-8" warned)
  if(at EQUAL -1 OR warned EQUAL -1)
    file(READ ${REPORT} report)
    message(FATAL_ERROR "run ${run}: no replaced text in the report or no warning naming the key:\n${report}\n${err}")
  endif()
endforeach()
