#pragma once

#include <cmath>
#include <functional>

namespace kestdsp::curve
{
// Inverts an increasing f over [lo, hi] by halving until the bracket is no
// wider than epsilon or maxIterations halvings are spent; returns the bracket's
// midpoint. Values beyond f's range come out just inside the nearer end.
// Allocates nothing; f is called once per halving.
template <typename F>
double bisectInverse(F const &f, double y, double lo, double hi, double epsilon, int maxIterations)
{
    double a = lo;
    double b = hi;
    // Written as "while wider than" so a NaN bound or epsilon stops at once.
    for (int i = 0; i < maxIterations && std::fabs(a - b) > epsilon; ++i)
    {
        const double mid = (b + a) * 0.5;
        const double v = f(mid);
        // A NaN v moves the lower bound, as a value equal to y does.
        if (v > y)
            b = mid;
        else
            a = mid;
    }
    return (a + b) * 0.5;
}

// bisectInverse over a std::function; an empty f throws std::bad_function_call
// once a halving is due.
double binaryInverse(std::function<double(double)> f, double y, double lo, double hi,
                     double epsilon, int maxIterations);
} // namespace kestdsp::curve
