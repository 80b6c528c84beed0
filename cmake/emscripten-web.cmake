# Cross toolchain for the web: Debian's Emscripten (WebAssembly + WebGL2), every object built
# with -pthread (the bundle's workers are pthreads, so its memory is shared).
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-web.cmake \
#         -DKIT_WEB_SYSROOT="$(bash scripts/web-deps.sh | tail -n1)"
#
# KIT_WEB_SYSROOT is the folder scripts/web-deps.sh builds: FreeType and glm, with include/,
# lib/, lib/pkgconfig/ and share/cmake/. scripts/build-web.sh does all of this.

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIT_WEB_SYSROOT)
set(KIT_WEB_SYSROOT "${KIT_WEB_SYSROOT}" CACHE PATH
    "Folder with the web builds of the dependencies (scripts/web-deps.sh prints it)")
if(NOT KIT_WEB_SYSROOT)
  message(FATAL_ERROR "emscripten toolchain: set -DKIT_WEB_SYSROOT=<the folder that "
                      "scripts/web-deps.sh prints>")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${KIT_WEB_SYSROOT}")

set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")

# pkg-config reads only the sysroot's .pc files (their paths lie inside it); the host's
# would bring in Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${KIT_WEB_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The suites that need no display run under node. Emscripten 3.1.6 loads the .wasm with fetch
# wherever fetch exists, and node's (from 18 on) cannot read a file path: node is told to
# leave fetch out, so the loader reads the file instead.
find_program(KIT_NODE NAMES nodejs node DOC "node, which runs the web build's tests")
if(KIT_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KIT_NODE};--no-experimental-fetch" CACHE STRING
      "How the web build's tests run" FORCE)
endif()
