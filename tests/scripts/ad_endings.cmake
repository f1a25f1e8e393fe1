# Endings with a full-screen ad, ads live (the house network) from a fresh start: level 4's
# parking drive and level 10's water drop, each with its complete panel's interstitial closed
# (and level 10's double-coins video watched), then NEXT. The next level runs at full speed.
foreach(level 4 10)
  math(EXPR next "${level}")
  add_test(NAME cli.ad_ending_level_${level}_starts_the_next_level_at_full_speed
    COMMAND ${CMAKE_COMMAND} -E env TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
      ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tolvara> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/scripts/ad_ending_level${level}.json
        -DDATA=${CMAKE_CURRENT_BINARY_DIR}/script-data/ad-ending-${level} -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/ad-ending-${level}-report.json
        -DNEXT_INDEX=${next} -P ${CMAKE_CURRENT_SOURCE_DIR}/simulator/check_ad_ending_report.cmake)
endforeach()
