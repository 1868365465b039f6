#include "kestdsp/convert/double-to-int.h"

#include <cmath>
#include <limits>

namespace kestdsp::convert
{
std::int32_t double_to_int(double value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    if (std::isnan(value))
        return 0;
    // Both bounds are exact doubles; anything at or past them saturates.
    if (value <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<std::int32_t>(value);
}
} // namespace kestdsp::convert
