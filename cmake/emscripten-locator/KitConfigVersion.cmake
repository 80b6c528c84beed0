# Emscripten's toolchain looks for packages only under its own sysroot, re-rooting every
# prefix a program names (CMAKE_PREFIX_PATH=/home/me/kit is searched as SYSROOT/home/me/kit),
# so a kit unpacked anywhere else would need CMAKE_FIND_ROOT_PATH too. This file and
# KitConfig.cmake beside it, in the sysroot's lib/cmake/Kit/ (scripts/build-web.sh puts them
# there), hand find_package(Kit) on to the first prefix of CMAKE_PREFIX_PATH that holds a kit:
# its own version file decides here, its own config file defines the targets.
# Unless CMAKE_PREFIX_PATH holds a kit; CMake shows the version beside this file's path.
set(PACKAGE_VERSION_UNSUITABLE TRUE)
set(PACKAGE_VERSION "none (it forwards to a kit on CMAKE_PREFIX_PATH, which has none)")
foreach(_kit_prefix IN LISTS CMAKE_PREFIX_PATH)
  if(EXISTS "${_kit_prefix}/lib/cmake/Kit/KitConfigVersion.cmake")
    unset(PACKAGE_VERSION_UNSUITABLE)
    include("${_kit_prefix}/lib/cmake/Kit/KitConfigVersion.cmake")
    break()
  endif()
endforeach()
unset(_kit_prefix)
