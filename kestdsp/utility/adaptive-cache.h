#pragma once

#include <functional>
#include <vector>

#include "kestdsp/area/point.h"

namespace kestdsp::utility
{
// A sampled copy of a function over a range: dense where the function bends,
// then thinned to the fewest points that stay within a tolerance, for
// allocation-free interpolated lookup. Filled and read by one thread at a
// time; only filling allocates.
template <typename T> class AdaptiveCache
{
  public:
    using Point = area::Point<T>;

    // Sampling halves a span at most this many times: at most 4097 points,
    // finer than 1/4096 of the range. Bounds memory and time when the
    // tolerance is never met (0 or below, or a function that never
    // straightens out).
    static constexpr int maxSampleDepth = 12;

    // Sorted by ascending x after resample.
    std::vector<Point> points;

    // Replaces points by a sampling of fn over [min, max] at a tenth of the
    // tolerance, simplified back to the tolerance. Allocates.
    void resample(T min, T max, T tolerance, std::function<T(T)> fn);

    // Appends the midpoints of [a, b] (not a or b themselves) wherever a
    // straight line misses fn by more than tolerance, unsorted.
    void adaptiveSampleRecursive(T a, T b, const std::function<T(T)> &fn, T tolerance);

    // Ramer-Douglas-Peucker: keeps the first and last point and, recursively,
    // every point farther than tolerance from the line through the ends of its
    // span. Terminates for any tolerance: only a point off that line splits a
    // span, so a negative tolerance keeps every point off it.
    static std::vector<Point> simplifyRecursive(const std::vector<Point> &points, T tolerance);

    // Linear interpolation between the points, held at the end values outside
    // them. NaN for an empty cache or a NaN x. Allocates nothing.
    T lookup(T x) const;

    bool empty() const { return points.empty(); }

  private:
    void sampleSpan(T a, T b, const std::function<T(T)> &fn, T tolerance, int depth);
};

extern template class AdaptiveCache<double>;
} // namespace kestdsp::utility
