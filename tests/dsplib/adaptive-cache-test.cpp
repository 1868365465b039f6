/*
 * Pins the adaptive point cache: resample and adaptiveSampleRecursive bisect a function until
 * chords fit the tolerance, simplifyRecursive drops points that a straight line already covers,
 * and lookup interpolates between what remains. Exponential curves fill the cache through
 * cacheValues or cacheValuesInverted and read it through getCached and getCachedInv, which compute
 * exactly when the cache is empty. The tests fix point counts, the ends, and termination when a
 * tolerance can never be met.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "kestdsp/curve/exponential.h"
#include "kestdsp/utility/adaptive-cache.h"

namespace
{
using Cache = kestdsp::utility::AdaptiveCache<double>;
using Point = Cache::Point;
using kestdsp::curve::Exponential;

Exponential makeCurve(double shape)
{
    Exponential c;
    c.setup(shape, 0, 1);
    return c;
}

// Reduces points to their x positions so whole layouts compare in one expectation.
std::vector<double> xs(const std::vector<Point> &points)
{
    std::vector<double> out;
    for (const auto &p : points)
        out.push_back(p.x);
    return out;
}

TEST(AdaptiveCache, IdentityKeepsOnlyTheEnds)
{
    Cache cache;
    // A straight line fits its chord at any tolerance, so only the two ends survive.
    cache.resample(0, 1, 0.01, [](double x) { return x; });
    ASSERT_EQ(cache.points.size(), 2u);
    EXPECT_EQ(cache.points[0].x, 0.0);
    EXPECT_EQ(cache.points[0].y, 0.0);
    EXPECT_EQ(cache.points[1].x, 1.0);
    EXPECT_EQ(cache.points[1].y, 1.0);
}

TEST(AdaptiveCache, CurveSamplesSeventeenKeepsFive)
{
    auto curve = makeCurve(0.5);
    const auto fn = [&curve](double x) { return curve.get(x); };

    Cache sampled;
    sampled.points = {{0, fn(0)}, {1, fn(1)}};
    // Unsimplified bisection gives 17 points, a grid of sixteenths; cacheValues at a looser
    // tolerance keeps five of them, all on that grid (0.1875 is 3/16).
    sampled.adaptiveSampleRecursive(0, 1, fn, 0.001);
    EXPECT_EQ(sampled.points.size(), 17u);

    curve.cacheValues(0.01);
    EXPECT_EQ(xs(curve.cache.points), (std::vector<double>{0, 0.1875, 0.4375, 0.6875, 1}));
    for (const auto &p : curve.cache.points)
        EXPECT_EQ(p.y, curve.get(p.x));
}

TEST(AdaptiveCache, SimplifyKeepsOnlyWhatBends)
{
    const std::vector<Point> line{{0, 0}, {1, 2}, {2, 4}, {3, 6}};
    EXPECT_EQ(xs(Cache::simplifyRecursive(line, 0.01)), (std::vector<double>{0, 3}));
    EXPECT_EQ(xs(Cache::simplifyRecursive({{5, 1}}, 0.01)), (std::vector<double>{5}));
    EXPECT_TRUE(Cache::simplifyRecursive({}, 0.01).empty());
    const std::vector<Point> corner{{0, 0}, {1, 0}, {2, 1}, {3, 2}};
    // The slope changes at x 1, so that point stays along with both ends.
    EXPECT_EQ(xs(Cache::simplifyRecursive(corner, 0.01)), (std::vector<double>{0, 1, 3}));
}

// A tolerance that can never be met must still end, with a bounded cache.
TEST(AdaptiveCache, UnmeetableTolerancesTerminate)
{
    const std::vector<Point> same{{1, 1}, {1, 1}, {1, 1}};
    // A negative tolerance is never met, yet coincident or collinear points still collapse to two;
    // only a real bend, however small, keeps its middle point.
    EXPECT_EQ(Cache::simplifyRecursive(same, -1).size(), 2u);
    const std::vector<Point> line{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(Cache::simplifyRecursive(line, -1).size(), 2u);
    const std::vector<Point> bent{{0, 0}, {1, 1e-12}, {2, 0}};
    EXPECT_EQ(Cache::simplifyRecursive(bent, -1).size(), 3u);

    auto curve = makeCurve(0.5);
    for (double tolerance : {0.0, -1.0})
    {
        curve.cacheValues(tolerance);
        // maxSampleDepth caps bisection, so the cache never exceeds 2^depth + 1 points.
        EXPECT_LE(curve.cache.points.size(), (1u << Cache::maxSampleDepth) + 1) << tolerance;
        EXPECT_NEAR(curve.getCached(0.3), curve.get(0.3), 1e-6) << tolerance;
    }
    Cache noisy;
    noisy.resample(0, 1, 1e-9, [](double x) { return std::sin(x * 1e6); });
    EXPECT_LE(noisy.points.size(), (1u << Cache::maxSampleDepth) + 1);
}

TEST(AdaptiveCache, LookupInterpolatesAndHoldsEnds)
{
    Exponential curve = makeCurve(0);
    // From (0,0) to (1,2): inputs below 0 hold 0, inputs above 1 hold 2, and 0.25 interpolates to
    // 0.5.
    curve.cache.points = {{0, 0}, {1, 2}};
    struct Case
    {
        double x, y;
    } const cases[] = {{-1, 0}, {0, 0}, {0.25, 0.5}, {1, 2}, {5, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(curve.getCached(c.x), c.y) << c.x;
    EXPECT_TRUE(std::isnan(curve.getCached(std::nan(""))));
}

TEST(AdaptiveCache, EmptyCachesComputeDirectly)
{
    const auto curve = makeCurve(0.5);
    EXPECT_EQ(curve.getCached(0.5), curve.get(0.5));
    EXPECT_EQ(curve.getCachedInv(0.617067870963), curve.getInv(0.617067870963, 1e-8, 100));
    // A cache with no points has nothing to interpolate and answers NaN.
    EXPECT_TRUE(std::isnan(Cache{}.lookup(0.5)));
}

TEST(AdaptiveCache, InvertedCacheIsSeparate)
{
    auto curve = makeCurve(0.5);
    curve.cacheValues(0.001);
    const auto forward = curve.cache.points;
    curve.cacheValuesInverted(0.001);
    EXPECT_EQ(xs(curve.cache.points), xs(forward));
    for (double y : {0.1, 0.3, 0.617067870963, 0.9})
        EXPECT_NEAR(curve.getCachedInv(y), curve.getInv(y, 1e-8, 100), 0.002) << y;
    EXPECT_NEAR(curve.getCached(0.5), curve.get(0.5), 0.002);
}
} // namespace
