# Cross build for the browser: Debian's emscripten, with the libraries that
# scripts/web_deps.sh builds from Debian's source packages into the user's cache.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{TALVESH_WEB_CACHE} AND NOT "$ENV{TALVESH_WEB_CACHE}" STREQUAL "")
  set(TALVESH_WEB_SYSROOT "$ENV{TALVESH_WEB_CACHE}/sysroot")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(TALVESH_WEB_SYSROOT "$ENV{XDG_CACHE_HOME}/talvesh-web/sysroot")
else()
  set(TALVESH_WEB_SYSROOT "$ENV{HOME}/.cache/talvesh-web/sysroot")
endif()
if(NOT EXISTS "${TALVESH_WEB_SYSROOT}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "No browser libraries in ${TALVESH_WEB_SYSROOT}: run scripts/web_deps.sh first")
endif()

# Packages and headers come from that folder only, never from the host.
list(APPEND CMAKE_FIND_ROOT_PATH "${TALVESH_WEB_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${TALVESH_WEB_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# This compiler ships the coroutine machinery as <experimental/coroutine> only
# and warns that it is deprecated there.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -Wno-deprecated-experimental-coroutine")
# SDL2 is our own build, not emscripten's bundled SDL; Debian's emscripten has
# no HTML minifier.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0")
# Programs the build runs (the scene tables) run under node, whose fetch()
# cannot read the local .wasm file a program loads.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch")
# Linking runs emscripten's JavaScript tools, which look for their modules
# (acorn) where Debian installs them.
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
