# The web build's libraries, under the names the native build finds them by, from the prefix
# that tools/web/deps.sh fills with Debian's sources built for WebAssembly.
set(HITROOM_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "Where tools/web/deps.sh installed the web libraries")
set(P ${HITROOM_WEB_PREFIX})
if(NOT EXISTS ${P}/lib/libSDL2.a)
  message(FATAL_ERROR "No web libraries in ${P}: run bash tools/web.sh build")
endif()

function(hitroom_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(A_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${A_INCLUDES}"
      INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}")
  endif()
  if(A_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${A_LIBS}")
  endif()
  if(A_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${A_OPTIONS}")
  endif()
endfunction()

# SDL2's headers first: the emscripten sysroot carries SDL1's under the same names.
hitroom_web_library(SDL2::SDL2 INCLUDES ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
hitroom_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${P}/include/SDL2 LIBS ${P}/lib/libSDL2_mixer.a)
hitroom_web_library(PkgConfig::BULLET INCLUDES ${P}/include/bullet
  LIBS ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
set(BULLET_INCLUDE_DIRS ${P}/include/bullet)
hitroom_web_library(glm::glm INCLUDES ${P}/include)
hitroom_web_library(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
hitroom_web_library(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
hitroom_web_library(PkgConfig::IMGUI INCLUDES ${P}/include/imgui LIBS ${P}/lib/libimgui.a)
hitroom_web_library(PkgConfig::STB INCLUDES ${P}/include/stb LIBS ${P}/lib/libstb.a)
hitroom_web_library(OpenGL::GL OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
hitroom_web_library(Threads::Threads)
hitroom_web_library(GTest::gtest INCLUDES ${P}/include LIBS ${P}/lib/libgtest.a)
hitroom_web_library(GTest::gmock INCLUDES ${P}/include LIBS ${P}/lib/libgmock.a GTest::gtest)
unset(P)

# Every object is compiled with C++ exceptions (the store's transactions and the script runner
# throw); emscripten turns them off unless told.
add_compile_options(-fexceptions)
# clang 14 warns on the experimental coroutine types the shim below names, and takes a
# routine that loops until it is stopped for endless recursion.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)

# Headers the web's C++ library lacks (cmake/web/include), ahead of the system's own.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)

# emcc's own scripts take acorn from Debian's node modules, whatever the caller's environment.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
