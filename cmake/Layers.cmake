# The layers, held by the build.
#
#   app       src/app: the window, the frame loop, the wiring of concrete services
#   game      src/foundation src/simulator src/menu src/mini src/monetisation
#   engine    src/platform: what the game sees (tolvara_engine)
#   backends  the engine's parts on SDL, GLES, OpenAL, Bullet and Box2D, SQLite, and the
#             house ad network and analytics sink (tolvara_window, tolvara_draw, ...)
#
# The engine links its backends PRIVATE: their libraries' include folders never reach the
# game. Game code also compiles with a guard folder first on its include path: it shadows
# each backend library's entry headers and each of our headers that names a backend with
# one that stops the build, saying which layer the header belongs to. tests/layers checks
# both ways: a game file including one of them fails, and every other engine header compiles.

# What every layer compiles with: our own headers, the small libraries the engine's
# interface is made of, and the build's settings (asset and font folders, version).
add_library(tolvara_engine_api INTERFACE)
target_include_directories(tolvara_engine_api INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tolvara_engine_api INTERFACE
  glm::glm nlohmann_json::nlohmann_json fmt::fmt spdlog::spdlog date::date Threads::Threads tolvara_warnings)
# The settings are tolvara_deps' own definitions (read here, not through a generator
# expression, which would carry those of every library it names).
get_target_property(TOLVARA_SETTINGS tolvara_deps INTERFACE_COMPILE_DEFINITIONS)
target_compile_definitions(tolvara_engine_api INTERFACE ${TOLVARA_SETTINGS})

# Headers game code must not include: "header|layer it belongs to". Our own headers here
# are the ones that name a backend's types or stand for one concrete backend; the app and
# the engine's other parts include them, the game sees the platform's front classes.
set(TOLVARA_BACKEND_HEADERS
  "SDL.h|the window and input backend (SDL)"
  "SDL2/SDL.h|the window and input backend (SDL)"
  "GLES2/gl2.h|the drawing backend (GLES)"
  "GLES3/gl3.h|the drawing backend (GLES)"
  "EGL/egl.h|the drawing backend (GLES)"
  "GL/gl.h|the drawing backend (GLES)"
  "AL/al.h|the sound backend (OpenAL)"
  "AL/alc.h|the sound backend (OpenAL)"
  "btBulletDynamicsCommon.h|the physics backend (Bullet)"
  "btBulletCollisionCommon.h|the physics backend (Bullet)"
  "bullet/btBulletDynamicsCommon.h|the physics backend (Bullet)"
  "bullet/btBulletCollisionCommon.h|the physics backend (Bullet)"
  "box2d/box2d.h|the physics backend (Box2D)"
  "sqlite3.h|the store backend (SQLite)"
  "zlib.h|the engine's compression (platform/Deflate.h)"
  "platform/Window.h|the window and input backend (SDL)"
  "platform/input/DesktopInput.h|the window and input backend (SDL)"
  "platform/physics/PhysicsInternal.h|the physics backend (Bullet)"
  "platform/physics/RayIndex.h|the physics backend (Bullet)"
  "platform/physics/ShapeRays.h|the physics backend (Bullet)"
  "platform/physics2d/Physics2DInternal.h|the 2D physics backend (Box2D)"
  "platform/render/DrawQueue.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/GlyphCache.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/Holdings.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/ResourceStore.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/ShadingPrograms.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/ShadowPass.h|the drawing backend (GLES), internal to the renderer"
  "platform/render/SkyPass.h|the drawing backend (GLES), internal to the renderer"
  "platform/audio/OpenALAudioDevice.h|the sound backend (OpenAL)"
  "platform/store/SqliteSettingsStore.h|the store backend (SQLite), the app opens the store"
  "platform/ads/HouseAdNetwork.h|the house ad network, the game uses the ad front classes"
  "platform/ads/HouseAdScreen.h|the house ad network, the game uses the ad front classes"
  "platform/ads/HouseConsentService.h|the house ad network, the game uses the ConsentInformation front"
  "platform/analytics/JsonLinesSink.h|the analytics sink (the app chooses it), the game uses Analytics")

set(TOLVARA_LAYER_GUARD_DIR ${CMAKE_BINARY_DIR}/layer-guard)
set(TOLVARA_BACKEND_HEADERS_OURS "")
foreach(entry ${TOLVARA_BACKEND_HEADERS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 header)
  list(GET parts 1 layer)
  if(header MATCHES "^platform/")
    list(APPEND TOLVARA_BACKEND_HEADERS_OURS ${header})
  endif()
  file(CONFIGURE OUTPUT ${TOLVARA_LAYER_GUARD_DIR}/${header} @ONLY CONTENT
    "#error \"game code includes ${header}, which belongs to ${layer}: include the platform's own headers\"\n")
endforeach()

# A game-side target: the engine's game-facing headers and nothing of a backend.
function(tolvara_game_layer target)
  target_include_directories(${target} BEFORE PRIVATE ${TOLVARA_LAYER_GUARD_DIR})
endfunction()

# A backend of the engine: compiles against the engine's headers and its own libraries
# (PRIVATE), links back to the engine for the objects and components it serves.
function(tolvara_backend target)
  cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${target} STATIC ${B_SOURCES})
  target_link_libraries(${target} PRIVATE tolvara_engine_api ${B_LIBRARIES})
  target_link_libraries(${target} INTERFACE "$<LINK_ONLY:tolvara_engine>")
endfunction()
