# Installs the build into a scratch prefix and runs the installed game from another folder: it
# must find its own assets and fonts under the prefix, not the source tree's.
#   -DBUILD= -DPREFIX= -DDATA=
file(REMOVE_RECURSE ${PREFIX} ${DATA})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}${err}")
endif()
foreach(f bin/tolvara share/tolvara/assets/scenes/Start.json share/tolvara/assets/config/ads.json
          share/tolvara/fonts/DejaVuSans.ttf share/applications/tolvara.desktop
          share/icons/hicolor/256x256/apps/tolvara.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
set(ENV{ALSOFT_DRIVERS} null)
execute_process(COMMAND ${PREFIX}/bin/tolvara --headless --seconds 0.5 --verbose --data-dir ${DATA}
  WORKING_DIRECTORY / RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${rc}:\n${out}${err}")
endif()
if(NOT err MATCHES "Assets from ${PREFIX}/share/tolvara/assets, fonts from ${PREFIX}/share/tolvara/fonts")
  message(FATAL_ERROR "the installed game did not use its own files:\n${err}")
endif()
if(err MATCHES "\\[(error|warning)\\]")
  message(FATAL_ERROR "the installed game complained:\n${err}")
endif()
