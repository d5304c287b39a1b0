# Arabic shaping (FriBidi) and text rasterising (SDL_ttf).
target_sources(talvesh_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/text_utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arabic_shaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
)
