# Everything comes from Debian's packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(date REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(box2d REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
# Debian builds the stb implementations into libstb, so no source file has to define them.
find_library(STB_LIBRARY stb REQUIRED)

# The fonts are found at build time and copied beside the build, so the game carries
# its own copy and does not depend on where a machine keeps them.
find_file(TOLVARA_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
find_file(TOLVARA_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
set(TOLVARA_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
file(COPY ${TOLVARA_FONT_REGULAR} ${TOLVARA_FONT_BOLD} DESTINATION ${TOLVARA_FONT_DIR})

add_library(tolvara_deps INTERFACE)
target_include_directories(tolvara_deps SYSTEM INTERFACE ${STB_INCLUDE_DIR} ${BULLET_INCLUDE_DIRS})
target_link_libraries(tolvara_deps INTERFACE
  SDL2::SDL2 glm::glm nlohmann_json::nlohmann_json fmt::fmt spdlog::spdlog date::date
  CLI11::CLI11 SQLite::SQLite3 box2d::box2d PkgConfig::BULLET PkgConfig::OPENAL PkgConfig::GLESV2
  ${STB_LIBRARY} Threads::Threads)
target_compile_definitions(tolvara_deps INTERFACE
  TOLVARA_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets"
  TOLVARA_FONT_DIR="${TOLVARA_FONT_DIR}"
  TOLVARA_VERSION="${PROJECT_VERSION}"
  SPDLOG_FMT_EXTERNAL
  GLM_FORCE_SILENT_WARNINGS)

# Settings of the build: the ad network's unit identifiers and consent test devices.
# The defaults are the house network's own test identifiers.
# Empty: config/ads.json of the asset folder the game runs with (so an installed game has it).
set(TOLVARA_AD_CONFIG "" CACHE FILEPATH "Ad unit and consent settings read at start (empty: the asset folder's)")
if(TOLVARA_AD_CONFIG STREQUAL "${CMAKE_SOURCE_DIR}/assets/config/ads.json")
  set_property(CACHE TOLVARA_AD_CONFIG PROPERTY VALUE "")  # a build folder made before the default moved
endif()
target_compile_definitions(tolvara_deps INTERFACE TOLVARA_AD_CONFIG="${TOLVARA_AD_CONFIG}")
