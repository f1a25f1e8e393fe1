# Runs one scripted run of the game and checks its exit code and report.
include(${CMAKE_CURRENT_LIST_DIR}/ScriptedRun.cmake)
string(FIND "${report}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the report lacks \"${EXPECT}\":\n${report}")
endif()
