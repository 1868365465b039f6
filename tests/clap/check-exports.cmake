# Fails unless the module exports exactly one symbol of its own: clap_entry.
# Usage: cmake -DMODULE=<path> -P check-exports.cmake
execute_process(COMMAND nm -D --defined-only "${MODULE}"
                OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" _lines "${_symbols}")
set(_exported "")
foreach(_line ${_lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" _name "${_line}")
  list(APPEND _exported "${_name}")
endforeach()
if(NOT _exported STREQUAL "clap_entry")
  message(FATAL_ERROR "${MODULE} exports: ${_exported} (only clap_entry may be exported)")
endif()
