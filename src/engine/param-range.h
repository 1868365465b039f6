#pragma once

// Host automation, edits and loads hand in any float; the ramps and the DSP
// take only finite values inside the parameter's range (a NaN would stick in
// a ramp for good, and a huge seed overflows the DSP's integer conversion).
// Stepped parameters hold whole numbers: the one the value text shows and the
// reverb reads for a fraction, so making it whole changes neither.

#include <cmath>

#include "engine/param.h"

namespace kestrivale::drevani
{

// False for NaN and infinities, which callers ignore; otherwise limits
// `value` to the parameter's range, makes a stepped one whole and returns
// true.
inline bool limitToRange(const Param &p, float &value)
{
    if (!std::isfinite(value))
        return false;
    value = p.meta.limitedValue(value);
    return true;
}

} // namespace kestrivale::drevani
