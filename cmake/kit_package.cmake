# The kit as a package other programs build on. `cmake --install` (and the archives CPack
# makes from it) puts, besides display-test:
#
#   include/kit/kit.h, include/kit/version.h     the contract and the version macros
#   lib/libkit.a, lib/libkit_core.a              the kit (kit::library, kit::core)
#   lib/kit/                                     the kit's process entry, as object files
#   lib/cmake/Kit/                               find_package(Kit): kit::kit, and
#                                                kit_package_files (cmake/kit_files.cmake)
#   lib/pkgconfig/kit.pc                         pkg-config --static kit
#
# and, built for the web, what a program's page needs (an Emscripten build has no system to
# find its dependencies in, so their archives come along):
#
#   lib/kit/lib*.a                               the kit's dependencies, built for the web
#   lib/cmake/Kit/kit_web_page.cmake             kit_add_web_page(target): the page bundle
#   share/kit/web/index.html                     the page's template
#   share/kit/web/emscripten-sysroot/            copied into Emscripten's sysroot once, lets
#                                                find_package(Kit) follow CMAKE_PREFIX_PATH
#
# A program links kit::kit and defines `void DemoMain()`, as display-test does. kit::kit
# carries the entry because the installed kit has no other way to start: its life cycle
# (kit_runtime.h) stays private. The entry goes as object files, not an archive, so that the
# Windows manifest (a resource no symbol refers to) is linked in too.
#
# Everything a package user needs to know about the kit's dependencies is read here from the
# kit's own targets, so the package cannot drift from what the build links: each
# PkgConfig::NAME becomes a module the package's config file (and kit.pc) looks for again,
# each plain library name (gdi32, winmm) a -l.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(kit_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Kit)
set(kit_entry_dir ${CMAKE_INSTALL_LIBDIR}/kit)

# ---- The version macros, in a generated header beside kit.h
configure_file(${CMAKE_CURRENT_LIST_DIR}/kit_version.h.in
               ${PROJECT_BINARY_DIR}/include/kit/version.h @ONLY)

# ---- Headers, libraries, entry
target_include_directories(kit INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(kit PROPERTIES EXPORT_NAME library)
set_target_properties(kit_core PROPERTIES EXPORT_NAME core)
install(FILES ${PROJECT_SOURCE_DIR}/platform/kit.h ${PROJECT_BINARY_DIR}/include/kit/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kit)
install(TARGETS kit kit_core EXPORT KitTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES $<TARGET_OBJECTS:kit_main> DESTINATION ${kit_entry_dir})
install(EXPORT KitTargets NAMESPACE kit:: DESTINATION ${kit_package_dir})

# The entry's object files by name (CMake names each after its source).
set(kit_entry_objects "")
get_target_property(kit_entry_sources kit_main SOURCES)
foreach(source IN LISTS kit_entry_sources)
  get_filename_component(name ${source} NAME)
  get_filename_component(extension ${source} LAST_EXT)
  if(extension STREQUAL ".rc")
    list(APPEND kit_entry_objects ${name}${CMAKE_RC_OUTPUT_EXTENSION})
  else()
    list(APPEND kit_entry_objects ${name}${CMAKE_CXX_OUTPUT_EXTENSION})
  endif()
endforeach()
get_target_property(kit_entry_options kit_main INTERFACE_LINK_OPTIONS)
if(NOT kit_entry_options)
  set(kit_entry_options "")
endif()

# ---- The dependencies, from what kit and kit_core link
set(kit_modules "")        # PREFIX=module for the config file
set(kit_bundled "")        # PREFIX=archive|archive... installed beside the kit (web)
set(kit_pc_requires "")    # modules for kit.pc
set(kit_pc_libs "")        # plain libraries for kit.pc
foreach(target kit kit_core)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(item IN LISTS links)
    if(item MATCHES "^PkgConfig::(.+)$")
      set(prefix ${CMAKE_MATCH_1})
      if(NOT ${prefix}_MODULE_NAME)
        message(FATAL_ERROR "kit package: no pkg-config module name for ${item}")
      endif()
      if(EMSCRIPTEN)
        # The web sysroot is the build machine's: its archives go into the package. The
        # module is asked again here, where its first answer is out of scope.
        pkg_check_modules(kit_web_${prefix} REQUIRED QUIET ${${prefix}_MODULE_NAME})
        set(archives "")
        foreach(archive IN LISTS kit_web_${prefix}_LINK_LIBRARIES)
          if(IS_ABSOLUTE "${archive}")
            get_filename_component(name "${archive}" NAME)
            install(FILES "${archive}" DESTINATION ${kit_entry_dir})
            list(APPEND archives ${name})
            list(APPEND kit_pc_libs "\${libdir}/kit/${name}")
          else()
            # A library pkg-config names but no file stands for (-lm): Emscripten's own.
            list(APPEND archives -l${archive})
            list(APPEND kit_pc_libs -l${archive})
          endif()
        endforeach()
        list(JOIN archives "|" archives)
        list(APPEND kit_bundled "${prefix}=${archives}")
      else()
        list(APPEND kit_modules "${prefix}=${${prefix}_MODULE_NAME}")
        list(APPEND kit_pc_requires ${${prefix}_MODULE_NAME})
      endif()
    elseif(item MATCHES "^[A-Za-z0-9_]+$" AND NOT TARGET ${item})
      list(APPEND kit_pc_libs -l${item})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES kit_modules)
list(REMOVE_DUPLICATES kit_bundled)
list(REMOVE_DUPLICATES kit_pc_libs)

# ---- The web page: its template and the function that makes a program's bundle
if(EMSCRIPTEN)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/kit_web_page.cmake DESTINATION ${kit_package_dir})
  install(FILES ${_kit_page_template} DESTINATION ${CMAKE_INSTALL_DATADIR}/kit/web)
  # find_package(Kit) with CMAKE_PREFIX_PATH alone under emcmake: copied once into
  # Emscripten's sysroot (scripts/build-web.sh does), they hand it on to this prefix.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/emscripten-locator/KitConfig.cmake
                ${PROJECT_SOURCE_DIR}/cmake/emscripten-locator/KitConfigVersion.cmake
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kit/web/emscripten-sysroot/lib/cmake/Kit)
  set(kit_page_template ${CMAKE_INSTALL_DATADIR}/kit/web/index.html)
  # kit::library carries the web's compile and link options; kit.pc says them itself.
  get_target_property(kit_pc_cflags kit INTERFACE_COMPILE_OPTIONS)
  get_target_property(kit_pc_web_options kit INTERFACE_LINK_OPTIONS)
else()
  set(kit_page_template "")
  set(kit_pc_cflags "")
  set(kit_pc_web_options "")
endif()

# ---- find_package(Kit): config, version (a 1.x program builds on any later 1.y)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KitConfig.cmake.in
               ${PROJECT_BINARY_DIR}/package/KitConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KitConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KitConfig.cmake
              ${PROJECT_BINARY_DIR}/package/KitConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/kit_files.cmake
        DESTINATION ${kit_package_dir})

# ---- kit.pc: the archives are static, so the modules and libraries are private ones
list(TRANSFORM kit_entry_objects PREPEND "\${libdir}/kit/" OUTPUT_VARIABLE kit_pc_entry)
list(JOIN kit_pc_entry " " KIT_PC_ENTRY)
list(JOIN kit_entry_options " " KIT_PC_ENTRY_OPTIONS)
list(JOIN kit_pc_web_options " " KIT_PC_WEB_OPTIONS)
list(JOIN kit_pc_cflags " " KIT_PC_CFLAGS)
list(JOIN kit_pc_requires " " KIT_PC_REQUIRES)
list(JOIN kit_pc_libs " " KIT_PC_LIBS)
# The prefix from the file's own place, so an unpacked archive works wherever it lies.
file(RELATIVE_PATH KIT_PC_UP /top/${CMAKE_INSTALL_LIBDIR}/pkgconfig /top)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kit.pc.in ${PROJECT_BINARY_DIR}/package/kit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/kit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
