#pragma once

#include <cmath>
#include <cstdint>

namespace kestdsp::math
{

// floor() without a libm call on baseline x86-64: exact for every double,
// because values beyond 2^52 are integers already and go to std::floor.
inline double fastFloor(double x) noexcept
{
    if (!(std::fabs(x) < 4503599627370496.0))
        return std::floor(x);
    const auto truncated = static_cast<double>(static_cast<std::int64_t>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

inline double frac(double x) noexcept
{
    return x - fastFloor(x);
}

} // namespace kestdsp::math
