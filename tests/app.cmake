# Tests of the app's controllers, scenes and automation, run in-process.
target_link_libraries(talvesh_tests PRIVATE talvesh_app)
target_sources(talvesh_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/support/app_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/game_run.cpp
)
file(GLOB TALVESH_APP_TESTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/shell/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/sdl/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alphabet/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parents/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/games/*/*_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers_test.cpp)
target_sources(talvesh_tests PRIVATE ${TALVESH_APP_TESTS})
add_dependencies(talvesh_tests talvesh_scenes)
