#pragma once

#include "kestdsp/curve/curve-base.h"

namespace kestdsp::curve
{
// An exponential bend through (min, min) and (max, max): a positive shape
// bends above the diagonal, a negative one below, 0 is the identity.
class Exponential : public CurveBase
{
  public:
    // The exponent factor, 2 log10((1 - t) / t) with t = (shape + 1) / 2.
    double k = 0.0;
    // 1 - e^k; 0 at shape 0, where get does not use it.
    double denominator = 0.0;

    void setup(double newShape, double newMin, double newMax) override;
    // Not clamped: values outside the range extrapolate. Shape other than 0
    // needs min != max.
    double get(double x) const override;
};
} // namespace kestdsp::curve
