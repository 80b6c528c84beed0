# The one place that picks a system: its files below the kit's SDL and OpenGL layers, and the
# libraries only they need. KIT_SYSTEM names the folder; a build for one system needs none of
# another's libraries.
if(EMSCRIPTEN)
  set(KIT_SYSTEM web CACHE STRING "The system the kit is built for (a folder of platform/system/)")
elseif(WIN32)
  set(KIT_SYSTEM windows CACHE STRING "The system the kit is built for (a folder of platform/system/)")
else()
  set(KIT_SYSTEM posix CACHE STRING "The system the kit is built for (a folder of platform/system/)")
endif()

set(KIT_HAS_X11 OFF CACHE INTERNAL "")
# The window layer: SDL's (platform/sdl/) on the desktop systems; on the web, the browser's
# canvas, events and Web Audio through Emscripten's HTML5 API (platform/html5/). Both sit
# above gl/ and system/; system/ holds only the operating system's services.
if(KIT_SYSTEM STREQUAL "web")
  target_sources(kit PRIVATE html5/window.cpp html5/key_codes.cpp html5/audio.cpp
    html5/pads.cpp)
else()
  target_sources(kit PRIVATE sdl/window.cpp sdl/key_codes.cpp sdl/clock.cpp sdl/audio.cpp
    sdl/pads.cpp)
  target_link_libraries(kit PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
endif()

if(KIT_SYSTEM STREQUAL "posix")
  # Linux: X11 (or Wayland through SDL, its compositor probed first), fontconfig to find the
  # glyphs' face, glibc's iconv.
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET GLOBAL x11)
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
  target_sources(kit PRIVATE
    system/posix/end_signals.cpp
    system/posix/precise_sleep.cpp
    system/posix/heap.cpp
    system/posix/file_open.cpp
    system/posix/glyph_source.cpp
    system/posix/title_decoding.cpp
    system/posix/x11_window_system.cpp
    system/posix/wayland_probe.cpp
    system/posix/window_check.cpp
    system/posix/x11_guard.cpp
    system/posix/x11_title.cpp
    system/posix/x11_probe.cpp
  )
  target_link_libraries(kit PRIVATE PkgConfig::FONTCONFIG PkgConfig::X11
    PkgConfig::WAYLAND_CLIENT)
  set(KIT_HAS_X11 ON CACHE INTERNAL "The kit runs on X11 (tests that only X11 can run)")
elseif(KIT_SYSTEM STREQUAL "windows")
  enable_language(RC)
  # Windows: SDL's own window layer, GDI's Fixedsys (the built-in face behind it), the
  # system's code page 932 table, a 1 ms timer resolution from winmm. Everything is linked
  # statically (see cmake/mingw-w64-x86_64.cmake), so the exe needs only the system's DLLs.
  target_sources(kit PRIVATE
    system/windows/end_signals.cpp
    system/windows/precise_sleep.cpp
    system/windows/heap.cpp
    system/windows/file_open.cpp
    system/windows/glyph_source.cpp
    system/windows/title_decoding.cpp
    system/windows/window_system.cpp
  )
  target_link_libraries(kit PRIVATE gdi32 winmm)
  # The program itself: a GUI executable (no console window opens when it is double-clicked)
  # with its manifest.
  target_sources(kit_main PRIVATE system/windows/display-test.rc)
  target_link_options(kit_main INTERFACE -mwindows)
elseif(KIT_SYSTEM STREQUAL "web")
  # The web (Emscripten, cmake/emscripten-web.cmake): the page it runs in (its status line,
  # the frame rate it reads), the browser's Shift_JIS decoder, the built-in face; the window
  # layer is html5/ (above). The program links to display-test.js (+ .wasm, and a worker
  # script for its threads); the page is made from platform/system/web/index.html by kit_add_web_page
  # (cmake/kit_web_page.cmake), which the installed package carries too. ASYNCIFY lets the
  # kit's waits hand the browser its main thread;
  # EXIT_RUNTIME lets the program's exit end it (its workers too) and tell the page.
  target_sources(kit PRIVATE
    system/web/page.cpp
    system/web/end_signals.cpp
    system/web/precise_sleep.cpp
    system/web/heap.cpp
    # Emscripten's file system is POSIX's: the bundle's files open as Linux's do.
    system/posix/file_open.cpp
    system/web/glyph_source.cpp
    system/web/title_decoding.cpp
  )
  # -pthread for a program's own objects too: memory shared with the kit's threads can only be
  # linked from objects built for it (the kit's own build has it from its toolchain file).
  target_compile_options(kit INTERFACE -pthread)
  target_link_options(kit INTERFACE -pthread -sASYNCIFY -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2)
  # The program's page: two workers ready at start (the movers), a fixed heap (growing a
  # shared one slows every access from JavaScript).
  target_sources(kit_main PRIVATE system/web/page_entry.cpp)
  target_link_options(kit_main INTERFACE -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=2
    -sINITIAL_MEMORY=134217728 -sENVIRONMENT=web,worker)
  set(_kit_page_template ${CMAKE_CURRENT_SOURCE_DIR}/system/web/index.html CACHE INTERNAL
      "The web page's template, for kit_add_web_page")
  include(${PROJECT_SOURCE_DIR}/cmake/kit_web_page.cmake)
else()
  message(FATAL_ERROR "KIT_SYSTEM: no system folder '${KIT_SYSTEM}' (posix, windows or web)")
endif()
