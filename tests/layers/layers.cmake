# The build holds the layers. Each probe below is a game-side file, compiled outside `all`
# with the game's settings (the game-facing engine target and the guard folder):
#   - one probe a header of TOLVARA_BACKEND_HEADERS: it must fail, on that header's guard;
#   - headers of SDL and Bullet that no guard shadows: they must fail, for want of the
#     libraries' include folders, which the engine keeps PRIVATE;
#   - a control that includes every other header of the engine and the game: it must compile,
#     so the failures above come from the layers and not from a broken probe.
# check_probes.cmake builds them one at a time and checks each outcome.
set(LAYER_PROBES ${CMAKE_CURRENT_BINARY_DIR}/layer-probes)
set(LAYER_PROBE_LIST "")

function(layer_probe name kind text source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE tolvara_engine)
  tolvara_game_layer(${name})
  set(LAYER_PROBE_LIST "${LAYER_PROBE_LIST}${name}|${kind}|${text}\n" PARENT_SCOPE)
endfunction()

set(n 0)
foreach(entry ${TOLVARA_BACKEND_HEADERS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 header)
  if(header MATCHES "^platform/")
    set(line "#include \"${header}\"")
  else()
    set(line "#include <${header}>")
  endif()
  math(EXPR n "${n} + 1")
  file(CONFIGURE OUTPUT ${LAYER_PROBES}/Guarded${n}.cpp @ONLY CONTENT "// A game file that includes ${header}.\n${line}\n")
  layer_probe(layer_probe_guarded_${n} guard "game code includes ${header}," ${LAYER_PROBES}/Guarded${n}.cpp)
endforeach()

layer_probe(layer_probe_sdl_unreachable missing "SDL_timer.h" ${CMAKE_CURRENT_SOURCE_DIR}/layers/GameUsesSdlTimer.cpp)
layer_probe(layer_probe_bullet_unreachable missing "btVector3.h"
  ${CMAKE_CURRENT_SOURCE_DIR}/layers/GameUsesBulletVector.cpp)

# The control: every header of the engine and the game that the guard leaves open.
file(GLOB_RECURSE open_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/src/platform/*.h ${CMAKE_SOURCE_DIR}/src/foundation/*.h ${CMAKE_SOURCE_DIR}/src/simulator/*.h
  ${CMAKE_SOURCE_DIR}/src/menu/*.h ${CMAKE_SOURCE_DIR}/src/mini/*.h ${CMAKE_SOURCE_DIR}/src/monetisation/*.h)
set(control "// Every game-facing header, included as game code includes them.\n")
foreach(h ${open_headers})
  list(FIND TOLVARA_BACKEND_HEADERS_OURS ${h} shut)
  if(shut EQUAL -1)
    string(APPEND control "#include \"${h}\"\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${LAYER_PROBES}/Control.cpp @ONLY CONTENT "${control}")
layer_probe(layer_probe_control compiles "" ${LAYER_PROBES}/Control.cpp)

file(CONFIGURE OUTPUT ${LAYER_PROBES}/probes.txt @ONLY CONTENT "${LAYER_PROBE_LIST}")
add_test(NAME build.game_code_cannot_include_backends
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPROBES=${LAYER_PROBES}/probes.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_probes.cmake)
set_tests_properties(build.game_code_cannot_include_backends PROPERTIES TIMEOUT 900 RESOURCE_LOCK build_dir)
