#pragma once

#include <optional>
#include <string_view>

namespace kestdsp::convert
{
// The number the text begins with: optional leading white space and sign,
// then the number; trailing characters are ignored. Reads the same whatever
// locale the host has set. Nothing when there is no number, or when it is not
// finite or does not fit the type.
std::optional<double> parse_double(std::string_view text);
std::optional<int> parse_int(std::string_view text);

// parse_double, with 0 for text that holds no usable number: callers store
// the result unchecked, so it must always be a defined value.
double string_to_double(std::string_view text);

// parse_int (base 10), with 0 for text that holds no int.
int string_to_int(std::string_view text);
} // namespace kestdsp::convert
