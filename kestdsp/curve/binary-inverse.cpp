/*
 * Forwards to the template bisection, so non-template callers can pass any callable.
 */
#include "kestdsp/curve/binary-inverse.h"

namespace kestdsp::curve
{
double binaryInverse(std::function<double(double)> f, double y, double lo, double hi,
                     double epsilon, int maxIterations)
{
    return bisectInverse(f, y, lo, hi, epsilon, maxIterations);
}
} // namespace kestdsp::curve
