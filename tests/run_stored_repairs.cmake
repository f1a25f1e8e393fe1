# A returning player's store damaged in every value the game repairs where it reads it: a debt,
# a plane that is not there, a reward day outside the week, a play date that does not read, a
# consent answer the game never writes. The menu is started twice on it: the first start names
# each repair once, the second finds nothing left to repair, and what the player had besides
# (progress, planes, best totals) is still there after both.
#   -DBIN= -DSQLITE3= -DSCRIPT=(a menu start) -DDATA=(a scratch data folder) -DREPORT=
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA} RESULT_VARIABLE rc
  OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first start failed (${rc}):\n${out}${err}")
endif()
set(damage
  "('Cash', 'int', -500)" "('Plane', 'int', 31)" "('ClaimRewardDB', 'int', 9)" "('FTime', 'int', 1)"
  "('PlayDate', 'string', 'last tuesday')"
  # What the player had besides, which no repair may touch.
  "('levelComplete', 'int', 12)" "('Level', 'int', 12)" "('Aeroplane 3Unlocked', 'int', 1)"
  "('BestTotal5', 'int', 777)")
string(REPLACE ";" ", " rows "${damage}")
execute_process(COMMAND ${SQLITE3} ${DATA}/settings.db "INSERT OR REPLACE INTO settings VALUES ${rows}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not damage the store: ${err}")
endif()
set(consent "{\"status\": \"obtained\", \"choice\": \"consen\"}")
file(WRITE ${DATA}/consent.json "${consent}")

# Each repair: what its one line says.
set(repairs
  "Stored \"Cash\" is -500, below 0. repaired to 0"
  "Stored \"Plane\" is 31, outside 0\\.\\.[0-9]+. repaired to 0"
  "Stored \"ClaimRewardDB\" is 9, outside 0\\.\\.6. repaired to 0"
  "Stored \"PlayDate\" is \"last tuesday\", which is not a date and time. repaired"
  "consent\\.json: the consent file is damaged \\(unknown choice \"consen\"\\)")
set(kept "\"levelComplete\": { \"type\": \"int\", \"value\": 12 }" "\"Level\": { \"type\": \"int\", \"value\": 12 }"
  "\"Aeroplane 3Unlocked\": { \"type\": \"int\", \"value\": 1 }" "\"BestTotal5\": { \"type\": \"int\", \"value\": 777 }"
  "\"Cash\": { \"type\": \"int\", \"value\": 0 }" "\"Plane\": { \"type\": \"int\", \"value\": 0 }"
  "\"ClaimRewardDB\": { \"type\": \"int\", \"value\": 0 }")
foreach(run 1 2)
  file(REMOVE ${REPORT})
  execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${DATA} --report ${REPORT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${REPORT})
    message(FATAL_ERROR "start ${run}: exit code ${rc}, report written: ${REPORT}\n${out}${err}")
  endif()
  # Each match one list element: the lines' own ";" would split them.
  string(REPLACE ";" "," err "${err}")
  foreach(line ${repairs})
    string(REGEX MATCHALL "${line}" found "${err}")
    list(LENGTH found n)
    if(run EQUAL 1 AND NOT n EQUAL 1)
      message(FATAL_ERROR "start 1: \"${line}\" said ${n} times, expected once:\n${err}")
    elseif(run EQUAL 2 AND NOT n EQUAL 0)
      message(FATAL_ERROR "start 2: \"${line}\" said again; the repair was not kept:\n${err}")
    endif()
  endforeach()
  file(READ ${REPORT} report)
  string(REGEX REPLACE "[ \n]+" " " report "${report}")
  foreach(entry ${kept})
    string(FIND "${report}" "${entry}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "start ${run}: the store lacks ${entry}:\n${report}")
    endif()
  endforeach()
endforeach()
# The damaged answer is kept beside, not lost, and the player is asked again.
file(READ ${DATA}/consent.json.bad1 aside)
if(NOT aside STREQUAL consent)
  message(FATAL_ERROR "the damaged consent file was not kept as it was: \"${aside}\"")
endif()
