# kit_add_web_page(TARGET [NAME text] [FILES file...]): the page bundle of a program built for
# the web, in the folder TARGET-page/ beside the target's output:
#
#   index.html          the kit's page around the program (its status line, the frame rate)
#   TARGET.js, .wasm    the program
#   TARGET.worker.js    its threads' script
#   TARGET.data         the FILES, when there are any
#
# Serve the folder with the cross-origin isolation headers (scripts/serve-web.py sends them).
# NAME is how the page's status line calls the program ("the game"; default: TARGET). FILES
# are packaged into the bundle, each under its path relative to the calling CMakeLists.txt's
# folder (or under its own name when it lies outside it), which is the path the program opens
# it by: FILES assets/ship.png makes LoadImage(1, "assets/ship.png") read it.
#
# The same file serves the kit's own build (demo/) and the installed package (find_package
# (Kit) includes it); _kit_page_template is the page's template in either.

function(kit_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "NAME" "FILES")
  if(page_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kit_add_web_page(${target}): unknown arguments ${page_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "kit_add_web_page(${target}): a page is made only by a web build "
                        "(emcmake cmake ...)")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kit_add_web_page: no target ${target}")
  endif()
  if(NOT page_NAME)
    set(page_NAME ${target})
  endif()

  get_target_property(program ${target} OUTPUT_NAME)
  if(NOT program)
    set(program ${target})
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)

  # The template's words: the script's name and the program's, also at a sentence's start.
  set(KIT_PAGE_PROGRAM ${program})
  set(KIT_PAGE_NAME ${page_NAME})
  string(SUBSTRING "${page_NAME}" 0 1 first)
  string(SUBSTRING "${page_NAME}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(KIT_PAGE_NAME_CAPITALISED "${first}${rest}")
  configure_file(${_kit_page_template} ${folder}/index.html @ONLY)

  set(outputs ${program}.js ${program}.wasm ${program}.worker.js)
  if(page_FILES)
    foreach(file IN LISTS page_FILES)
      get_filename_component(source "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(NOT EXISTS "${source}")
        message(FATAL_ERROR "kit_add_web_page(${target}): no file ${source}")
      endif()
      file(RELATIVE_PATH inside ${CMAKE_CURRENT_SOURCE_DIR} "${source}")
      if(inside MATCHES "^\\.\\./")
        get_filename_component(inside "${source}" NAME)
      endif()
      # Emscripten's file packager reads '@' as the separator of the two paths.
      target_link_options(${target} PRIVATE "SHELL:--preload-file \"${source}@/${inside}\"")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${source}")
    endforeach()
    list(APPEND outputs ${program}.data)
  endif()

  set(copies "")
  foreach(output IN LISTS outputs)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
         $<TARGET_FILE_DIR:${target}>/${output} ${folder}/${output})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD ${copies} VERBATIM)
  set_property(TARGET ${target} PROPERTY KIT_PAGE_FOLDER ${folder})
endfunction()
