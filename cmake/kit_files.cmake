# kit_package_files(TARGET FOLDER [AS NAME])
#
# The files a program names, brought to where it reads them, on every system the same way:
# the files under FOLDER become NAME/... (NAME is FOLDER's own name unless given), which the
# program opens by that relative path, e.g. LoadImage(1, "assets/ship.png").
#
#   the web:      packaged into the program's bundle at link time (Emscripten's
#                 --preload-file: TARGET.data beside TARGET.js, fetched before the program
#                 starts, read through Emscripten's file system at /NAME)
#   the desktop:  copied beside the executable after each build, as NAME/; the program reads
#                 them when started from its own folder
#
# A relative FOLDER is taken from the calling CMakeLists.txt's folder. Installed with the kit
# (find_package(Kit) brings it) and used by the kit's own tests.
#
# On the desktop the copy is this file run as a script: several programs in one folder often
# bring the same files beside themselves, and a parallel build links them at once, so each
# copy holds one lock of the build's while it writes (two plain copy_directory steps into the
# same folder at once fail now and then).
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT DEFINED KIT_FILES_FROM OR NOT DEFINED KIT_FILES_TO OR NOT DEFINED KIT_FILES_LOCK)
    message(FATAL_ERROR "kit_files.cmake as a script: -DKIT_FILES_FROM= -DKIT_FILES_TO= "
                        "-DKIT_FILES_LOCK= before -P")
  endif()
  file(LOCK "${KIT_FILES_LOCK}" GUARD PROCESS)
  # COPY skips a file whose copy already has its time, so a rebuild copies only what changed.
  file(COPY "${KIT_FILES_FROM}/" DESTINATION "${KIT_FILES_TO}")
  return()
endif()
function(kit_package_files target folder)
  cmake_parse_arguments(PARSE_ARGV 2 KIT_FILES "" "AS" "")
  if(KIT_FILES_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kit_package_files(${target} ${folder}): unknown arguments "
                        "${KIT_FILES_UNPARSED_ARGUMENTS} (only AS NAME)")
  endif()
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "kit_package_files(${target}): no folder ${folder}")
  endif()
  set(name "${KIT_FILES_AS}")
  if(name STREQUAL "")
    get_filename_component(name "${folder}" NAME)
  endif()
  if(name MATCHES "^/|\\.\\.|@")
    message(FATAL_ERROR "kit_package_files(${target}): AS ${name} must be a relative name")
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
  if(EMSCRIPTEN)
    # FOLDER@/NAME: the bundle holds them at /NAME, and the program starts in /.
    target_link_options(${target} PRIVATE "SHELL:--preload-file \"${folder}@/${name}\"")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
  else()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} "-DKIT_FILES_FROM=${folder}"
              "-DKIT_FILES_TO=$<TARGET_FILE_DIR:${target}>/${name}"
              "-DKIT_FILES_LOCK=${CMAKE_BINARY_DIR}/CMakeFiles/kit_package_files.lock"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMENT "Putting ${name}/ beside ${target}"
      VERBATIM)
  endif()
endfunction()
