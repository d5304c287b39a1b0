target_sources(talvesh_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_store.cpp
)
