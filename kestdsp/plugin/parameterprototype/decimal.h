#pragma once

#include "kestdsp/curve/exponential.h"
#include "kestdsp/plugin/parameterprototype/parameter-prototype.h"

namespace kestdsp::plugin::parameterprototype
{
// A continuous parameter whose linear and mapped values are related by an
// exponential curve; shape 0 (the default) is the identity.
class Decimal : public ParameterPrototype
{
  public:
    // Bisection settings of mappedToLinear: 1e-8 is finer than the float
    // steps a host or patch carries near 1 and takes 27 halvings over a range
    // of 1; 30 halvings keep that precision for ranges up to about 10.
    static constexpr double inverseEpsilon = 1e-8;
    static constexpr int inverseIterations = 30;

    curve::Exponential curve;

    Decimal(double defaultValue, double min, double max, double shape = 0.0);

    // The curve's bisection inverse, so the result always lies inside
    // [min, max]; at shape 0 over a range of 1 it is within 2^-28 of the
    // mapped value.
    double mappedToLinear(double mapped) const override;
    double linearToMapped(double linearValue) const override;
};
} // namespace kestdsp::plugin::parameterprototype
