# find_package(Kit) under Emscripten, handed on to the kit on CMAKE_PREFIX_PATH (see
# KitConfigVersion.cmake beside this file).
foreach(_kit_prefix IN LISTS CMAKE_PREFIX_PATH)
  if(EXISTS "${_kit_prefix}/lib/cmake/Kit/KitConfig.cmake")
    set(Kit_DIR "${_kit_prefix}/lib/cmake/Kit")
    include("${_kit_prefix}/lib/cmake/Kit/KitConfig.cmake")
    unset(_kit_prefix)
    return()
  endif()
endforeach()
set(Kit_FOUND FALSE)
set(Kit_NOT_FOUND_MESSAGE "no lib/cmake/Kit/KitConfig.cmake under CMAKE_PREFIX_PATH ('${CMAKE_PREFIX_PATH}')")
