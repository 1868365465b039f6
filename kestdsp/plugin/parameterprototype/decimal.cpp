/*
 * Builds a continuous parameter whose mapped and linear values are tied by an exponential curve,
 * and converts in both directions through that curve.
 */
#include "kestdsp/plugin/parameterprototype/decimal.h"

namespace kestdsp::plugin::parameterprototype
{
Decimal::Decimal(double defaultValue_, double min_, double max_, double shape)
{
    kind = kindContinuous;
    defaultValue = defaultValue_;
    min = min_;
    max = max_;
    // The curve takes the constructor's range, so later changes to min or max leave it on the old
    // range.
    curve.setup(shape, min_, max_);
}

double Decimal::mappedToLinear(double mapped) const
{
    return curve.getInv(mapped, inverseEpsilon, inverseIterations);
}

double Decimal::linearToMapped(double linearValue) const
{
    return curve.get(linearValue);
}
} // namespace kestdsp::plugin::parameterprototype
