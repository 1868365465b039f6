/*
 * Exponential mapping of [lo, hi] onto itself and back.
 */
#include "kestdsp/curve/exponential-mapping.h"

#include <cmath>

namespace kestdsp::curve
{
double linearToExponential(double x, double lo, double hi)
{
    // The rate log(hi/lo)/(hi - lo) sends lo to lo and hi to hi.
    return lo * std::exp((std::log(hi / lo) / (hi - lo)) * (x - lo));
}

double exponentialToLinear(double y, double lo, double hi)
{
    return std::log(y / lo) / (std::log(hi / lo) / (hi - lo)) + lo;
}
} // namespace kestdsp::curve
