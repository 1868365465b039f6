#pragma once

// Host automation and edits hand in any float; the ramps and the DSP take
// only finite values inside the parameter's range (a NaN would stick in a
// ramp for good, and a huge seed overflows the DSP's integer conversion).

#include <algorithm>
#include <cmath>

#include "engine/param.h"

namespace kestrivale::drevani
{

// False for NaN and infinities, which callers ignore; otherwise limits
// `value` to the parameter's range and returns true.
inline bool limitToRange(const Param &p, float &value)
{
    if (!std::isfinite(value))
        return false;
    value = std::clamp(value, p.meta.minVal, p.meta.maxVal);
    return true;
}

} // namespace kestrivale::drevani
