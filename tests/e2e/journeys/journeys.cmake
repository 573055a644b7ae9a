# User journeys: the real program, headless, against real servers each journey
# starts on free loopback ports (labels e2e and journey). A server kind that is not
# installed, and the sanitizer presets, skip with a line saying why.
add_executable(cutting-relay "${CMAKE_CURRENT_LIST_DIR}/CuttingRelay.cpp")
target_link_libraries(cutting-relay PRIVATE test_support ac_warnings)
set_target_properties(cutting-relay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

set(ac_journeys_dir "${CMAKE_CURRENT_LIST_DIR}")
# ac_add_journey(SCRIPT SERVER...): one test per server of the table.
function(ac_add_journey script)
  get_filename_component(journey "${script}" NAME_WE)
  foreach(server ${ARGN})
    set(test "journey.${journey}.${server}")
    add_test(NAME "${test}"
      COMMAND bash "${ac_journeys_dir}/${script}" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/bin"
              "${CMAKE_BINARY_DIR}/journeys/${journey}-${server}" "${server}")
    set_tests_properties("${test}" PROPERTIES LABELS "e2e;journey" TIMEOUT 150 SKIP_RETURN_CODE 77
      ENVIRONMENT "${ac_e2e_env};AC_SANITIZE=${AC_SANITIZE}")
  endforeach()
endfunction()

ac_add_journey(offline_open.sh nginx python addon-serve)
ac_add_journey(update_resumed.sh nginx python addon-serve)
ac_add_journey(same_second.sh nginx)
ac_add_journey(served_pictures.sh nginx python addon-serve)
ac_add_journey(alerts.sh stall refused)
ac_add_journey(mirrors.sh addon-serve)
