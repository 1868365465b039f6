#pragma once

namespace kestdsp::curve
{
// Maps [lo, hi] onto itself exponentially (lo and hi positive): the middle of
// the range goes to the geometric mean of its ends.
double linearToExponential(double x, double lo, double hi);

// The inverse of linearToExponential over the same range.
double exponentialToLinear(double y, double lo, double hi);
} // namespace kestdsp::curve
