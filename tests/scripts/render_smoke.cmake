# The windowed drawing tests skip when there is no display. So that a machine without one
# still draws a frame, this runs them again under a private Xvfb server when xvfb-run is there.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME render_smoke_under_xvfb
    # -noreset: the tests open and close one window after another, and a server that resets
    # when its last client leaves refuses the next one while it does.
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24 -noreset"
            $<TARGET_FILE:tolvara_tests> --gtest_filter=RendererWindow.*:Window.*)
  set_tests_properties(render_smoke_under_xvfb PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null"
    # A skipped windowed test here means the server did not give a display: fail loudly.
    FAIL_REGULAR_EXPRESSION "SKIPPED \\]"
    RESOURCE_LOCK xvfb
    TIMEOUT 120)
endif()
