# Version information for sst-plugininfra.
#
# Included by the library's CMakeLists.txt, this file adds a step that runs
# on every build and regenerates version_information.cpp from the project
# version and the sources' short git hash; the file is rewritten only when
# its text changes, so an unchanged tree rebuilds nothing. Run with -P (the
# step itself), it does the generating. Without git, or outside a git work
# tree, the hash is "nogit".

if(CMAKE_SCRIPT_MODE_FILE)
  set(VI_GIT_HASH "nogit")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only a work tree rooted at the sources counts: a source archive
    # unpacked inside some other repository must not take that one's hash.
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
      WORKING_DIRECTORY "${VI_SOURCE_DIR}"
      RESULT_VARIABLE _vi_rc
      OUTPUT_VARIABLE _vi_top
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    file(REAL_PATH "${VI_SOURCE_DIR}" _vi_src)
    if(_vi_rc EQUAL 0)
      file(REAL_PATH "${_vi_top}" _vi_top)
    endif()
    if(_vi_rc EQUAL 0 AND _vi_top STREQUAL _vi_src)
      execute_process(
        COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
        WORKING_DIRECTORY "${VI_SOURCE_DIR}"
        RESULT_VARIABLE _vi_rc
        OUTPUT_VARIABLE _vi_out
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
      if(_vi_rc EQUAL 0 AND _vi_out MATCHES "^[0-9a-f]+$")
        set(VI_GIT_HASH "${_vi_out}")
      endif()
    endif()
  endif()
  # The path goes into a C string literal.
  string(REPLACE "\\" "\\\\" VI_SOURCE_DIR "${VI_SOURCE_DIR}")
  string(REPLACE "\"" "\\\"" VI_SOURCE_DIR "${VI_SOURCE_DIR}")
  configure_file("${VI_TEMPLATE}" "${VI_OUTPUT}" @ONLY)
  return()
endif()

# The project's own version: three numbers, missing ones taken as 0.
foreach(_vi_part MAJOR MINOR PATCH)
  set(_vi_${_vi_part} "${CMAKE_PROJECT_VERSION_${_vi_part}}")
  if(_vi_${_vi_part} STREQUAL "")
    set(_vi_${_vi_part} 0)
  endif()
endforeach()
set(_vi_version "${_vi_MAJOR}.${_vi_MINOR}.${_vi_PATCH}")
set(_vi_output "${CMAKE_CURRENT_BINARY_DIR}/generated/version_information.cpp")
# The project's source folder (log lines print paths below it).
set(_vi_source_dir "${PROJECT_SOURCE_DIR}")

add_custom_target(sst-plugininfra-version-information
  COMMAND "${CMAKE_COMMAND}"
          "-DVI_SOURCE_DIR=${_vi_source_dir}"
          "-DVI_PROJECT_VERSION=${_vi_version}"
          "-DVI_TEMPLATE=${CMAKE_CURRENT_LIST_DIR}/version_information.cpp.in"
          "-DVI_OUTPUT=${_vi_output}"
          -P "${CMAKE_CURRENT_LIST_FILE}"
  BYPRODUCTS "${_vi_output}"
  COMMENT "Version information"
  VERBATIM)
target_sources(sst-plugininfra PRIVATE "${_vi_output}")
add_dependencies(sst-plugininfra sst-plugininfra-version-information)
