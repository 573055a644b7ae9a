# Runs the program once for an end-to-end test and checks how it ended:
#   cmake -DPROGRAM=... -DWORKDIR=... -DARGS=a|b|c [-DEXPECT_EXIT=0] [-DEXPECT_OUTPUT=re1|re2]
#         -P RunProgram.cmake
# Arguments and expected patterns are separated by "|" so that they may contain ";".
string(REPLACE "|" ";" args "${ARGS}")
# Every run starts from an empty data folder, as on a fresh install.
file(REMOVE_RECURSE "${WORKDIR}/data")
file(MAKE_DIRECTORY "${WORKDIR}")
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
execute_process(
  COMMAND "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 90)
message("${out}")
if(err)
  message("stderr:\n${err}")
endif()
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "the program ended with ${status}, expected ${EXPECT_EXIT}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT EXPECT_OUTPUT STREQUAL "")
  string(REPLACE "|" ";" patterns "${EXPECT_OUTPUT}")
  foreach(pattern IN LISTS patterns)
    if(NOT "${out}${err}" MATCHES "${pattern}")
      message(FATAL_ERROR "the output does not match: ${pattern}")
    endif()
  endforeach()
endif()
