# What `cmake --install` puts in place and what CPack packs: display-test, the README and the
# licences of what the program carries inside it.
#
# Windows (cross-built, linked statically): a ZIP with display-test.exe at its top, so that a
# user unpacks it and double-clicks the exe; the licences of SDL2, libepoxy, FreeType, glm,
# the built-in DejaVu face and the mingw-w64 and GCC runtimes are in licences/.
# Linux: a .tar.gz with bin/display-test and share/doc/display-test/; the program links the
# system's SDL2, libepoxy, FreeType and fontconfig, so only what it embeds (glm, DejaVu) is
# licensed beside it.
#
#   cmake --install build --prefix DIR      # or: cmake --build build --target package

# Debian's copyright file of each package whose code ends up inside the program.
set(kit_licences
  fonts-dejavu-core  # the built-in face (platform/fonts/)
  libglm-dev         # glm, header-only, in core/matrices.cpp
)
if(WIN32)
  list(APPEND kit_licences
    libsdl2-dev       # the sysroot's SDL2 is built from Debian's source of this package
    libepoxy-dev
    libfreetype-dev
    libvorbis-dev     # the sysroot's libvorbis and libogg, from Debian's sources of these
    libogg-dev
    mingw-w64-common  # the C runtime's static parts and winpthreads
    gcc-mingw-w64-base)  # libgcc and libstdc++, under the GCC runtime library exception
  set(kit_bin_dir .)
  set(kit_doc_dir .)
else()
  include(GNUInstallDirs)
  set(kit_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(kit_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/display-test)
endif()

install(TARGETS display-test RUNTIME DESTINATION ${kit_bin_dir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${kit_doc_dir})
foreach(package ${kit_licences})
  set(file /usr/share/doc/${package}/copyright)
  if(EXISTS ${file})
    install(FILES ${file} DESTINATION ${kit_doc_dir}/licences RENAME ${package}.txt)
  else()
    message(WARNING "No licence file for ${package} (${file}); the package will lack it")
  endif()
endforeach()

set(CPACK_PACKAGE_NAME display-test)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "display-test")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sprites and lit cubes at 60 frames a second: how fast a kit draws")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES TRUE)  # the debug information stays in the build folder
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-x86_64)
endif()
include(CPack)
