target_sources(talvesh_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_fault_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_shared_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_lock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_record_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_store_process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents_test.cpp
)

# The kill test runs its campaign in this small program.
add_executable(settings_store_killer ${CMAKE_CURRENT_LIST_DIR}/settings_store_killer.cpp)
target_link_libraries(settings_store_killer PRIVATE talvesh_platform talvesh_warnings)
add_dependencies(talvesh_tests settings_store_killer)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/settings_store_fault_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/record_store_process_test.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "SETTINGS_STORE_KILLER=\"$<TARGET_FILE:settings_store_killer>\"")

# The shared-directory test runs two of these at once.
add_executable(settings_store_sharer ${CMAKE_CURRENT_LIST_DIR}/settings_store_sharer.cpp)
target_link_libraries(settings_store_sharer PRIVATE talvesh_platform talvesh_warnings)
add_dependencies(talvesh_tests settings_store_sharer)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/settings_store_shared_test.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/record_store_process_test.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "SETTINGS_STORE_SHARER=\"$<TARGET_FILE:settings_store_sharer>\"")
