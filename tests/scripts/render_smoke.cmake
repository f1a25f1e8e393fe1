# The windowed drawing tests skip when there is no display. So that a machine without one
# still draws a frame, this runs them again on a private Xvfb server of their own.
find_program(XVFB Xvfb)
if(XVFB)
  add_test(NAME render_smoke_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with-xvfb.sh
            $<TARGET_FILE:tolvara_tests> --gtest_filter=RendererWindow.*:Window.*:WindowHostShots.*:WindowHostPad.*)
  set_tests_properties(render_smoke_under_xvfb PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null"
    # A skipped windowed test here means the server did not give a display: fail loudly.
    FAIL_REGULAR_EXPRESSION "SKIPPED \\]"
    TIMEOUT 120)
endif()
