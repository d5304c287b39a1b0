# Particle effects: templates as data, a pooled system, a batch of quads.
target_sources(talvesh_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/particle_effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particle_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/particle_template.cpp
)
# The effect templates go into the data directory beside the scenes.
set(TALVESH_EFFECTS_FILE ${TALVESH_DATA_DIR}/effects/effects.json)
add_custom_command(OUTPUT ${TALVESH_EFFECTS_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/effects.json ${TALVESH_EFFECTS_FILE}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/effects.json VERBATIM)
add_custom_target(talvesh_effects ALL DEPENDS ${TALVESH_EFFECTS_FILE})
