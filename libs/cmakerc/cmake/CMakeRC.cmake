# cmrc_add_resource_library(<target> [ALIAS <alias>] [NAMESPACE <ns>]
#                           [WHENCE <dir>] [PREFIX <prefix>] <files...>)
#
# Builds a static library that embeds <files>. Each file is stored under its
# path relative to WHENCE (default: the current source folder), below PREFIX
# when one is given. The bytes are encoded by a build-time step, so editing a
# file rebuilds only its own object; adding or removing files needs a
# reconfigure (callers that glob use CONFIGURE_DEPENDS). C++ reaches the files
# through cmrc::<ns>::get_filesystem() after CMRC_DECLARE(<ns>).
set(_CMRC_ENCODE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/cmrc-encode.cmake" CACHE INTERNAL "")
set(_CMRC_LIB_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/cmrc-lib.cpp.in" CACHE INTERNAL "")

function(cmrc_add_resource_library name)
  cmake_parse_arguments(RC "" "ALIAS;NAMESPACE;WHENCE;PREFIX" "" ${ARGN})
  if(NOT RC_NAMESPACE)
    set(RC_NAMESPACE "${name}")
  endif()
  string(MAKE_C_IDENTIFIER "${RC_NAMESPACE}" _ns_id)
  if(NOT _ns_id STREQUAL RC_NAMESPACE)
    message(FATAL_ERROR "cmrc: namespace '${RC_NAMESPACE}' is not a C++ identifier")
  endif()
  if(NOT RC_WHENCE)
    set(RC_WHENCE "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_filename_component(RC_WHENCE "${RC_WHENCE}" ABSOLUTE)
  string(REGEX REPLACE "^/+|/+$" "" RC_PREFIX "${RC_PREFIX}")

  set(_out_dir "${CMAKE_CURRENT_BINARY_DIR}/__cmrc_${name}")
  set(_sources "")
  set(_decls "")
  set(_table "")
  set(_count 0)
  foreach(_file IN LISTS RC_UNPARSED_ARGUMENTS)
    get_filename_component(_abs "${_file}" ABSOLUTE)
    file(RELATIVE_PATH _rel "${RC_WHENCE}" "${_abs}")
    if(_rel MATCHES "^\\.\\./")
      message(FATAL_ERROR "cmrc: ${_abs} does not lie below ${RC_WHENCE}")
    endif()
    if(RC_PREFIX)
      set(_rel "${RC_PREFIX}/${_rel}")
    endif()
    string(MD5 _hash "${_rel}")
    set(_sym "res_${_hash}")
    set(_cpp "${_out_dir}/${_sym}.cpp")
    add_custom_command(
      OUTPUT "${_cpp}"
      COMMAND "${CMAKE_COMMAND}" "-DINPUT=${_abs}" "-DOUTPUT=${_cpp}"
              "-DSYMBOL=${_sym}" "-DNAMESPACE=${RC_NAMESPACE}"
              -P "${_CMRC_ENCODE_SCRIPT}"
      DEPENDS "${_abs}" "${_CMRC_ENCODE_SCRIPT}"
      COMMENT "Embedding ${_rel}"
      VERBATIM)
    list(APPEND _sources "${_cpp}")
    # Quotes and backslashes in file names must survive as a C++ literal.
    string(REPLACE "\\" "\\\\" _lit "${_rel}")
    string(REPLACE "\"" "\\\"" _lit "${_lit}")
    string(APPEND _decls "extern unsigned char const ${_sym}_data[];\nextern std::size_t const ${_sym}_size;\n")
    string(APPEND _table "    cmrc::detail::resource{\"${_lit}\", ${_sym}_data, ${_sym}_size},\n")
    math(EXPR _count "${_count} + 1")
  endforeach()

  set(CMRC_NAMESPACE "${RC_NAMESPACE}")
  set(CMRC_DECLS "${_decls}")
  set(CMRC_TABLE "${_table}")
  set(CMRC_COUNT "${_count}")
  # configure_file rewrites the index only when its text changes, so a
  # reconfigure without new files rebuilds nothing.
  configure_file("${_CMRC_LIB_TEMPLATE}" "${_out_dir}/lib.cpp" @ONLY)

  add_library(${name} STATIC "${_out_dir}/lib.cpp" ${_sources})
  target_link_libraries(${name} PUBLIC cmakerc)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(RC_ALIAS)
    add_library(${RC_ALIAS} ALIAS ${name})
  endif()
endfunction()
