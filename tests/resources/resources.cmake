target_sources(talvesh_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cpp)
if(TARGET respack)
  add_dependencies(talvesh_tests respack)
endif()
