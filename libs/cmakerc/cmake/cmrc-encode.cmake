# Build-time step of cmrc_add_resource_library: writes INPUT's bytes as a C++
# array named SYMBOL into OUTPUT. Runs as `cmake -P`.
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _hex_len)
math(EXPR _size "${_hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.
#include <cstddef>

namespace cmrc::${NAMESPACE}::res
{
// One byte more than the file holds: an empty file still needs an array.
extern unsigned char const ${SYMBOL}_data[];
extern std::size_t const ${SYMBOL}_size;
unsigned char const ${SYMBOL}_data[] = {
    ${_bytes}0x00};
std::size_t const ${SYMBOL}_size = ${_size};
} // namespace cmrc::${NAMESPACE}::res
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
