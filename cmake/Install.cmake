# Where `cmake --install` puts the game: PREFIX/bin/tolvara, its assets and fonts under
# PREFIX/share/tolvara (the game looks for them there, beside its executable), and the
# desktop entry and icon where desktops look for them.
set(TOLVARA_SHARE share/tolvara)
install(TARGETS tolvara RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TOLVARA_SHARE}/assets)
install(DIRECTORY ${TOLVARA_FONT_DIR}/ DESTINATION ${TOLVARA_SHARE}/fonts)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tolvara.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tolvara.png DESTINATION share/icons/hicolor/256x256/apps)
