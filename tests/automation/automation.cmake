# Whole-program runs: scripts in, dump and screenshots out.
find_program(TALVESH_PYTHON python3 REQUIRED)
set(TALVESH_AUTOMATION_CASES first_launch arabic_system texts_languages language_panel launch_and_bar rating_panel determinism bad_input damaged_pack monkey_soak monkey_reach_ugadaika monkey_reach_zapominalka monkey_reach_shariki monkey_reach_polet guess_play memory_play balloons_play flight_play progress_week)
find_program(TALVESH_XVFB_RUN xvfb-run)
if(TALVESH_XVFB_RUN)
  list(APPEND TALVESH_AUTOMATION_CASES window_screenshot)
endif()
foreach(case ${TALVESH_AUTOMATION_CASES})
  add_test(NAME automation.${case}
    COMMAND ${TALVESH_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/run_case.py ${case} $<TARGET_FILE:talvesh> ${TALVESH_DATA_DIR}
            ${CMAKE_BINARY_DIR}/automation)
  set_tests_properties(automation.${case} PROPERTIES TIMEOUT 300)
endforeach()
# Its default 140,000 frames take minutes under the sanitizers on a busy machine; longer runs set TALVESH_MONKEY_FRAMES.
set_tests_properties(automation.monkey_soak PROPERTIES TIMEOUT 1800)
set_tests_properties(automation.progress_week PROPERTIES TIMEOUT 900)
