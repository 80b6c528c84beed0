# The recording kit and OS, shared by the program's tests and benchmarks; included by each
# area that needs them, defined once.
if(NOT TARGET kit_recorder)
  add_library(kit_recorder STATIC ${CMAKE_CURRENT_LIST_DIR}/kit_recorder.cpp)
  target_include_directories(kit_recorder PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kit_recorder PUBLIC kit_core)

  add_library(os_recorder STATIC ${CMAKE_CURRENT_LIST_DIR}/os_recorder.cpp)
  target_link_libraries(os_recorder PUBLIC kit_recorder)
endif()
