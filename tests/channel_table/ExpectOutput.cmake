# Runs the table generator on a good table, compares the source it writes with the expected
# file, and checks that an up-to-date output is left untouched (so nothing recompiles).
#   cmake -DGENERATOR=<ChannelTable.cmake> -DTABLE=<good.tsv> -DEXPECTED=<file.cpp> -DOUT=<scratch.cpp> -P ExpectOutput.cmake

cmake_minimum_required(VERSION 3.20)

function(generate)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DTABLE=${TABLE}" "-DOUT=${OUT}" -P "${GENERATOR}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TABLE} was rejected:\n${err}")
  endif()
  file(READ "${OUT}" got)
  file(READ "${EXPECTED}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${OUT} differs from ${EXPECTED}")
  endif()
endfunction()

file(WRITE "${OUT}" "stale\n")
generate()

execute_process(COMMAND touch -d @946684800 "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot set the time of ${OUT}")
endif()
generate()
file(TIMESTAMP "${OUT}" stamp "%s" UTC)
if(NOT stamp STREQUAL "946684800")
  message(FATAL_ERROR "${OUT} was rewritten although its content was already up to date")
endif()
