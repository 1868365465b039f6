/*
 * Pins the exponential curve's bend, the bisection inverse that curves share, and the
 * linear-to-exponential range mapping, using exact or tightly bounded values.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "kestdsp/curve/binary-inverse.h"
#include "kestdsp/curve/curve-base.h"
#include "kestdsp/curve/exponential.h"
#include "kestdsp/curve/exponential-mapping.h"

namespace
{
using namespace kestdsp::curve;

Exponential makeCurve(double shape, double min, double max)
{
    Exponential c;
    c.setup(shape, min, max);
    return c;
}

TEST(ExponentialCurve, ShapeZeroIsTheIdentityEverywhere)
{
    const auto c = makeCurve(0, 0, 1);
    // Shape 0 leaves k and denominator at 0, and get returns its input unchanged, even outside the
    // range.
    EXPECT_EQ(c.k, 0.0);
    EXPECT_EQ(c.denominator, 0.0);
    for (double x : {-3.0, 0.0, 0.43, 1.0, 2.0})
        EXPECT_EQ(c.get(x), x);
}

// The bend pairs log10 in setup with exp in get; these points pin it.
TEST(ExponentialCurve, BendsByShape)
{
    struct Case
    {
        double shape, min, max, x, y;
    } const cases[] = {
        {0.5, 0, 1, 0.25, 0.345162410512},
        {0.5, 0, 1, 0.5, 0.617067870963},
        {0.5, 0, 1, 0.75, 0.831264368529},
        {-0.5, 0, 1, 0.25, 0.168735631471},
        {-0.5, 0, 1, 0.5, 0.382932129037},
        {-0.5, 0, 1, 0.75, 0.654837589488},
        {0.5, 2, 10, 6, 6.936542967703737},
        {0.5, 2, 10, 2, 2},
        {0.5, 2, 10, 10, 10},
    };
    // Opposite shapes mirror each other through the centre: 1 − 0.831264368529 (shape 0.5, x 0.75)
    // is 0.168735631471 (shape −0.5, x 0.25). On 2 to 10 the ends map to themselves.
    for (const auto &c : cases)
        EXPECT_NEAR(makeCurve(c.shape, c.min, c.max).get(c.x), c.y, 1e-12) << c.shape << " " << c.x;
}

TEST(ExponentialCurve, SetupStoresRangeAndKeepsCaches)
{
    auto c = makeCurve(0.5, 0, 1);
    c.cacheValues(0.01);
    const auto cached = c.cache.points.size();
    // range is max − min, here 5 − 2 = 3, and setup leaves an existing cache in place.
    c.setup(0, 2, 5);
    EXPECT_EQ(c.range, 3.0);
    EXPECT_EQ(c.cache.points.size(), cached);
}

TEST(BinaryInverse, HalvesUntilEpsilon)
{
    struct Case
    {
        double y, lo, hi;
        int maxIterations;
        double expected;
        int calls;
    } const cases[] = {
        {0.43, 0, 1, 30, 0.4300000034272671, 27},
        {1.5, 0, 1, 30, 0.9999999962747097, 27},
        {-1, 0, 1, 30, 3.725290298461914e-09, 27},
        {0.43, 0, 1, 5, 0.421875, 5},
        {0.43, 0, 1, 0, 0.5, 0},
        {0.43, 0, 1, -4, 0.5, 0},
        {0.43, 2, 2, 30, 2, 0},
        {0.43, 0, std::nan(""), 30, std::nan(""), 0},
    };
    for (const auto &c : cases)
    {
        int calls = 0;
        std::function<double(double)> identity = [&calls](double x)
        {
            ++calls;
            return x;
        };
        // Each call halves the interval and the midpoint is returned. Twenty-seven halvings bring
        // the unit width under 1e-8, and targets outside the range end within 2^-28 of the nearer
        // end. Five iterations on 0.43 stop at 0.421875, the midpoint of 0.40625 and 0.4375. A
        // non-positive limit, an empty interval or a NaN bound returns the midpoint without
        // calling the function.
        const double result = binaryInverse(identity, c.y, c.lo, c.hi, 1e-8, c.maxIterations);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(result));
        else
            EXPECT_EQ(result, c.expected) << c.y << " " << c.maxIterations;
        EXPECT_EQ(calls, c.calls) << c.y << " " << c.maxIterations;
    }
}

TEST(BinaryInverse, ThrowsOnEmptyFunction)
{
    // Calling an empty std::function throws, and the inverse lets the exception through.
    EXPECT_THROW(binaryInverse({}, 0.5, 0, 1, 1e-8, 30), std::bad_function_call);
}

TEST(CurveInverse, GetInvUsesTheCurvesOwnGet)
{
    const auto c = makeCurve(0.5, 0, 1);
    EXPECT_NEAR(c.getInv(0.617067870963, 1e-8, 100), 0.5, 1e-8);
    CurveBase base;
    base.setup(0, 0, 1);
    // CurveBase at shape 0 inverts exactly like the identity case above.
    EXPECT_EQ(base.getInv(0.43, 1e-8, 30), 0.4300000034272671);
}

TEST(ExponentialMapping, GeometricMeanAtTheMiddle)
{
    // The linear midpoint 5 of 2 to 8 maps to the geometric mean 4, the square root of 2 × 8.
    EXPECT_NEAR(linearToExponential(5, 2, 8), 4, 1e-15);
    EXPECT_NEAR(exponentialToLinear(4, 2, 8), 5, 1e-15);
    EXPECT_NEAR(linearToExponential(2, 2, 8), 2, 1e-15);
    EXPECT_NEAR(linearToExponential(8, 2, 8), 8, 1e-14);
    EXPECT_NEAR(exponentialToLinear(linearToExponential(3.3, 2, 8), 2, 8), 3.3, 1e-14);
}
} // namespace
