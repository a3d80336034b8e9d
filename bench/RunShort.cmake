# Runs one benchmark in its short mode for CTest: it must end with exit code 0
# and print its last figures (EXPECT, a regular expression). No figure is
# judged: the check is that the benchmark still runs to its end.
#   cmake -DEXE=<path> -DARGS=<list> -DEXPECT=<regex> -P RunShort.cmake
execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} ended with ${rc}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${EXE} did not print its figures to the end (no line matching: ${EXPECT})")
endif()
