/*
 * The identity curve, with its inverse found by bisection and adaptive caches that interpolate in
 * either direction once filled. setup leaves the caches sampled over the old range and shape, so
 * callers refill them after it.
 */
#include "kestdsp/curve/curve-base.h"

#include <cmath>

#include "kestdsp/curve/binary-inverse.h"

namespace kestdsp::curve
{
void CurveBase::setup(double newShape, double newMin, double newMax)
{
    shape = newShape;
    min = newMin;
    max = newMax;
    // Stored so subclasses such as Exponential can divide by it in get.
    range = newMax - newMin;
}

double CurveBase::get(double x) const
{
    return x;
}

double CurveBase::getInv(double y, double epsilon, int maxIterations) const
{
    // Runs on the audio thread for every decimal parameter each block: the
    // template form avoids a std::function per call.
    return bisectInverse([this](double x) { return get(x); }, y, min, max, epsilon, maxIterations);
}

double CurveBase::getCached(double x) const
{
    // Until cacheValues runs, lookups fall back to the exact value.
    if (cache.empty())
        return get(x);
    return cache.lookup(x);
}

double CurveBase::getCachedInv(double y) const
{
    if (cacheInverted.empty())
        return getInv(y, cacheInverseEpsilon, cacheInverseIterations);
    return cacheInverted.lookup(y);
}

void CurveBase::cacheValues(double tolerance)
{
    // get is virtual, so the subclass's bend is what gets sampled.
    cache.resample(min, max, tolerance, [this](double x) { return get(x); });
}

void CurveBase::cacheValuesInverted(double tolerance)
{
    cacheInverted.resample(min, max, tolerance,
                           [this](double y)
                           { return getInv(y, cacheInverseEpsilon, cacheInverseIterations); });
}
} // namespace kestdsp::curve
