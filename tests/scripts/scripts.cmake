# Scripted whole-program runs checked from their dumps.
find_program(TALVESH_PYTHON python3 REQUIRED)
add_test(NAME scripts.parent_path
  COMMAND ${TALVESH_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_parent_path.py $<TARGET_FILE:talvesh> ${TALVESH_DATA_DIR}
          ${CMAKE_BINARY_DIR}/scripts/parent_path)
set_tests_properties(scripts.parent_path PROPERTIES TIMEOUT 300)
add_test(NAME scripts.web_deps_cache COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/web_deps_cache_test.sh
                                             ${PROJECT_SOURCE_DIR}/scripts/web_deps.sh)
