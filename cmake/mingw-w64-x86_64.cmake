# Cross toolchain for 64-bit Windows: mingw-w64 with the posix thread model (std::thread and
# std::mutex need it; the win32 model has neither in GCC 12), everything linked statically so
# an .exe needs only Windows' own DLLs, and Wine to run the tests.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKIT_WINDOWS_SYSROOT="$(bash scripts/windows-deps.sh | tail -n1)"
#
# KIT_WINDOWS_SYSROOT is the folder scripts/windows-deps.sh builds: SDL2, libepoxy, FreeType,
# GoogleTest and glm, static only, with include/, lib/, lib/pkgconfig/ and lib/cmake/.
# KIT_WINE overrides the Wine loader (CMAKE_CROSSCOMPILING_EMULATOR); the tests then need the
# environment of scripts/wine-env.sh (WINEPREFIX, DISPLAY) when CTest runs them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KIT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KIT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KIT_MINGW_TRIPLE}-windres)

# The toolchain file is read again for every try_compile, where only what is forwarded
# survives: keep the sysroot and the Wine loader across.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIT_WINDOWS_SYSROOT KIT_WINE)
set(KIT_WINDOWS_SYSROOT "${KIT_WINDOWS_SYSROOT}" CACHE PATH
    "Folder with the Windows builds of the dependencies (scripts/windows-deps.sh prints it)")
if(NOT KIT_WINDOWS_SYSROOT)
  message(FATAL_ERROR "mingw-w64 toolchain: set -DKIT_WINDOWS_SYSROOT=<the folder that "
                      "scripts/windows-deps.sh prints>")
endif()

# Headers and libraries come from the sysroot (and the compiler's own mingw-w64 runtime),
# never from the Linux host; programs that run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH "${KIT_WINDOWS_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: an import library (.dll.a) would bring back a DLL. The platform rules
# reset the suffixes after this file, so the setting is in the rules override.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-rules.cmake")

# -static also takes winpthread, the posix model's thread runtime, into the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# pkg-config reads only the sysroot's .pc files, whose paths are written from / and prefixed
# with the sysroot here; the host's PKG_CONFIG_PATH would bring in Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${KIT_WINDOWS_SYSROOT}/lib/pkgconfig:${KIT_WINDOWS_SYSROOT}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KIT_WINDOWS_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# Debian installs the 64-bit loader outside PATH (package wine64).
find_program(KIT_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH
             DOC "Wine loader that runs the cross-built tests")
if(KIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${KIT_WINE}")
endif()
