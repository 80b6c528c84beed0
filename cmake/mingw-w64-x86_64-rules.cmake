# Read after CMake's Windows-GNU platform rules (through CMAKE_USER_MAKE_RULES_OVERRIDE, set by
# mingw-w64-x86_64.cmake), which put import libraries (.dll.a) first and would undo a setting
# made in the toolchain file. The Windows sysroot is static only, and mingw-w64's system
# libraries (libopengl32.a and the like) end in .a too.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
