# The emulated retrace (tests/support/retrace_shim.c), an LD_PRELOAD library for the retrace
# policy's end-to-end tests and for bench/retrace. Only SDL's headers: the program it is
# preloaded into brings SDL itself, and nothing else that it starts should load SDL.
include_guard(GLOBAL)
add_library(retrace_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/retrace_shim.c)
target_include_directories(retrace_shim PRIVATE ${SDL2_INCLUDE_DIRS})
target_link_libraries(retrace_shim PRIVATE ${CMAKE_DL_LIBS} m)
set_target_properties(retrace_shim PROPERTIES PREFIX "" C_STANDARD 11
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)
# Preloaded into Xvfb and the shell as well, so never built with the sanitizers.
target_compile_options(retrace_shim PRIVATE -fno-sanitize=all)
target_link_options(retrace_shim PRIVATE -fno-sanitize=all)
