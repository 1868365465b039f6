#include "kestdsp/curve/exponential.h"

#include <cmath>

namespace kestdsp::curve
{
void Exponential::setup(double newShape, double newMin, double newMax)
{
    CurveBase::setup(newShape, newMin, newMax);
    const double t = (shape + 1.0) * 0.5;
    // The base-10 logarithm here against the natural exponential in get is
    // kept on purpose: values saved with this bend must map the same way
    // (shape 0.5 puts the middle at about 0.617, not 0.75).
    k = 2.0 * std::log10((1.0 - t) / t);
    denominator = 1.0 - std::exp(k);
}

double Exponential::get(double x) const
{
    // Exactly the identity at shape 0, also outside the range.
    if (shape == 0.0)
        return x;
    const double u = (x - min) / range;
    return min + range * (1.0 - std::exp(k * u)) / denominator;
}
} // namespace kestdsp::curve
