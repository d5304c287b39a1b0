# Tests of the resource loader and the random source.
target_sources(talvesh_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp
)
