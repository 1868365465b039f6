#pragma once

#include <cstdint>

namespace kestdsp::convert
{
// Truncates toward zero like a cast, but is defined for every input: NaN gives
// 0 and values beyond the int32 range saturate at its ends.
std::int32_t double_to_int(double value);
} // namespace kestdsp::convert
