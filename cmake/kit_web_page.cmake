# kit_add_web_page(TARGET [NAME text]): the page bundle of a program built for the web: the
# target is linked into the folder TARGET-page/ (beside where it would have gone), with the
# kit's page around it:
#
#   index.html          the kit's page (its status line, the frame rate)
#   TARGET.js, .wasm    the program
#   TARGET.worker.js    its threads' script
#   TARGET.data         the files kit_package_files(TARGET FOLDER) packages, when it is called
#
# Serve the folder with the cross-origin isolation headers (scripts/serve-web.py sends them).
# NAME is how the page's status line calls the program ("the game"; default: TARGET).
#
# The same file serves the kit's own build (demo/, tests/) and the installed package
# (find_package(Kit) includes it); _kit_page_template is the page's template in either.

function(kit_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "NAME" "")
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
  # Whatever the linker makes (the worker, the packaged files) lands in the page's folder.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})

  # The template's words: the script's name and the program's, also at a sentence's start.
  set(KIT_PAGE_PROGRAM ${program})
  set(KIT_PAGE_NAME ${page_NAME})
  string(SUBSTRING "${page_NAME}" 0 1 first)
  string(SUBSTRING "${page_NAME}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(KIT_PAGE_NAME_CAPITALISED "${first}${rest}")
  configure_file(${_kit_page_template} ${folder}/index.html @ONLY)
endfunction()
