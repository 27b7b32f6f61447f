# Runs PROGRAM (TimeBoundProbe.cpp) with a bound of 1 s a test: the first test
# passes, the second is ended by the bound, which names it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMORA_TEST_TIMEOUT=1 ${PROGRAM}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 20)
set(expected "[ TIMEOUT  ] TimeBound.OutlivesItsBound ran longer than 1 s")
string(FIND "${out}" "${expected}" at)
string(FIND "${out}" "[       OK ] TimeBound.EndsInTime" ok)
if(NOT code EQUAL 124 OR at EQUAL -1 OR ok EQUAL -1)
  message(FATAL_ERROR "expected exit code 124 and \"${expected}\"; got ${code}:\n${out}${err}")
endif()
