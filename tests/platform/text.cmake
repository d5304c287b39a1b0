# Arabic shaper and text rasteriser tests, plus a demo that writes a PNG for visual checks.
target_sources(talvesh_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arabic_shaper_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_raster_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages_test.cpp
)

add_executable(text_demo ${CMAKE_CURRENT_LIST_DIR}/text_demo.cpp)
target_link_libraries(text_demo PRIVATE talvesh_platform PkgConfig::SDL2_IMAGE talvesh_warnings)
