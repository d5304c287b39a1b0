target_sources(talvesh_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_size.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlay_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
)
