# World files through the binary: each one loads headless with --level, a level outside the
# career is refused.
file(GLOB TV_WORLD_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/Level*.json)
foreach(f ${TV_WORLD_FILES})
  get_filename_component(name ${f} NAME_WE)
  string(SUBSTRING ${name} 5 2 n)
  math(EXPR n "${n}")
  add_test(NAME cli.world_${name}_loads COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1
    $<TARGET_FILE:tolvara> --headless --level ${n} --view 1 --seconds 0.2 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/world-data)
endforeach()
add_test(NAME cli.level_outside_the_career_is_refused COMMAND $<TARGET_FILE:tolvara> --headless --level 31)
set_tests_properties(cli.level_outside_the_career_is_refused PROPERTIES WILL_FAIL TRUE)
