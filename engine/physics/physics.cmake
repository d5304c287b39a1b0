# 2D physics behind our own small layer; the solver comes from the system's
# package or from a source build of the same version that defines box2d::box2d.
target_sources(talvesh_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/defs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world.cpp
)
target_link_libraries(talvesh_engine PRIVATE box2d::box2d)
