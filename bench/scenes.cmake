# Scene switch timing of the learning cards; prints its figures.
add_executable(talvesh_bench_scenes ${CMAKE_CURRENT_LIST_DIR}/scene_switch_bench.cpp)
target_link_libraries(talvesh_bench_scenes PRIVATE talvesh_app talvesh_warnings)
target_compile_definitions(talvesh_bench_scenes PRIVATE TALVESH_DATA_DIR="${TALVESH_DATA_DIR}")
add_dependencies(talvesh_bench_scenes talvesh_scenes)
# The guessing game: scene switch, and a frame's logic during a burst; prints its figures.
add_executable(talvesh_bench_guess ${CMAKE_CURRENT_LIST_DIR}/guess_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/game_rig.cpp)
target_link_libraries(talvesh_bench_guess PRIVATE talvesh_app talvesh_warnings)
target_compile_definitions(talvesh_bench_guess PRIVATE TALVESH_DATA_DIR="${TALVESH_DATA_DIR}")
add_dependencies(talvesh_bench_guess talvesh_scenes talvesh_effects)
# The memory, balloon and flight games: scene switch, and a frame's logic at each one's busiest; prints its figures.
add_executable(talvesh_bench_games ${CMAKE_CURRENT_LIST_DIR}/games_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/game_rig.cpp)
target_link_libraries(talvesh_bench_games PRIVATE talvesh_app talvesh_warnings)
target_compile_definitions(talvesh_bench_games PRIVATE TALVESH_DATA_DIR="${TALVESH_DATA_DIR}")
add_dependencies(talvesh_bench_games talvesh_scenes talvesh_effects)
# The tracing game: a frame's logic with a 500-point line, and a move's way onto the line; prints its figures.
add_executable(talvesh_bench_tracing ${CMAKE_CURRENT_LIST_DIR}/tracing_bench.cpp)
target_link_libraries(talvesh_bench_tracing PRIVATE talvesh_app talvesh_warnings)
target_compile_definitions(talvesh_bench_tracing PRIVATE TALVESH_DATA_DIR="${TALVESH_DATA_DIR}")
add_dependencies(talvesh_bench_tracing talvesh_scenes)
# What the record of play costs a game frame, and one count; prints its figures.
add_executable(talvesh_bench_record ${CMAKE_CURRENT_LIST_DIR}/record_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/game_rig.cpp)
target_link_libraries(talvesh_bench_record PRIVATE talvesh_app talvesh_warnings)
target_compile_definitions(talvesh_bench_record PRIVATE TALVESH_DATA_DIR="${TALVESH_DATA_DIR}")
add_dependencies(talvesh_bench_record talvesh_scenes talvesh_effects)
