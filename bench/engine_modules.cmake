# Micro-benchmarks of the physics world and the particle system (Google Benchmark).
find_package(benchmark REQUIRED)
add_executable(talvesh_bench_engine ${CMAKE_CURRENT_LIST_DIR}/physics_particles_bench.cpp)
target_link_libraries(talvesh_bench_engine PRIVATE talvesh_engine benchmark::benchmark talvesh_warnings)
target_compile_definitions(talvesh_bench_engine PRIVATE TALVESH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
