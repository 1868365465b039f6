#pragma once

#include "kestdsp/utility/adaptive-cache.h"

namespace kestdsp::curve
{
// Bends a value inside [min, max] onto the same range. The base is the
// identity. Held by value by its owner, never deleted through a base pointer,
// so it has no virtual destructor.
//
// Owned and used by one thread at a time; only the cache fills allocate.
class CurveBase
{
  public:
    // The bending; meaningful in (-1, 1), 0 is the identity.
    double shape = 0.0;
    double min = 0.0;
    double max = 1.0;
    double range = 1.0;
    // Points (x, get(x)), filled by cacheValues.
    utility::AdaptiveCache<double> cache;
    // Points (y, getInv(y)), filled by cacheValuesInverted.
    utility::AdaptiveCache<double> cacheInverted;

    // Leaves both caches as they are.
    virtual void setup(double newShape, double newMin, double newMax);
    virtual double get(double x) const;
    // Bisection of get over [min, max]; get must increase.
    virtual double getInv(double y, double epsilon, int maxIterations) const;
    // Interpolated lookups; before their cache is filled they compute the value
    // directly. NaN in gives NaN out.
    virtual double getCached(double x) const;
    virtual double getCachedInv(double y) const;
    // Tolerances are in output units and meant to be above 0.
    virtual void cacheValues(double tolerance);
    virtual void cacheValuesInverted(double tolerance);

    // Bisection settings of the inverted cache: 100 halvings reach the
    // precision of a double over any range.
    static constexpr double cacheInverseEpsilon = 1e-8;
    static constexpr int cacheInverseIterations = 100;
};
} // namespace kestdsp::curve
