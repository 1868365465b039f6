#include "kestdsp/utility/adaptive-cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace kestdsp::utility
{
template <typename T>
void AdaptiveCache<T>::resample(T min, T max, T tolerance, std::function<T(T)> fn)
{
    points.clear();
    points.push_back({min, fn(min)});
    points.push_back({max, fn(max)});
    // Sample finer than the final tolerance so the simplification has the
    // true shape to choose from.
    adaptiveSampleRecursive(min, max, fn, tolerance / 10);
    // Stable, so equal x keep a fixed order; a NaN end cannot upset it.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point &l, const Point &r) { return l.x < r.x; });
    points = simplifyRecursive(points, tolerance);
}

template <typename T>
void AdaptiveCache<T>::adaptiveSampleRecursive(T a, T b, const std::function<T(T)> &fn, T tolerance)
{
    sampleSpan(a, b, fn, tolerance, 1);
}

template <typename T>
void AdaptiveCache<T>::sampleSpan(T a, T b, const std::function<T(T)> &fn, T tolerance, int depth)
{
    T const fa = fn(a);
    T const fb = fn(b);
    T const mid = (a + b) * T(0.5);
    T const fm = fn(mid);
    T const estimate = ((mid - a) / (b - a)) * (fb - fa) + fa;
    // A NaN deviation fails the test and ends this branch.
    if (!(std::fabs(fm - estimate) > tolerance))
        return;
    points.push_back({mid, fm});
    if (depth >= maxSampleDepth)
        return;
    sampleSpan(a, mid, fn, tolerance, depth + 1);
    sampleSpan(mid, b, fn, tolerance, depth + 1);
}

template <typename T>
std::vector<typename AdaptiveCache<T>::Point>
AdaptiveCache<T>::simplifyRecursive(const std::vector<Point> &points, T tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return points;

    // Spans still to examine, as index pairs: an explicit stack keeps deep
    // splits off the call stack.
    std::vector<bool> keep(n, false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty())
    {
        const auto [lo, hi] = spans.back();
        spans.pop_back();
        const Point &first = points[lo];
        const Point &last = points[hi];
        T const dx = last.x - first.x;
        T const dy = last.y - first.y;
        T const length = std::sqrt(dx * dx + dy * dy);
        T largest = 0;
        std::size_t index = lo;
        if (!(length < std::numeric_limits<T>::epsilon()))
        {
            for (std::size_t i = lo + 1; i < hi; ++i)
            {
                const Point &p = points[i];
                T const distance =
                    std::fabs(p.x * dy - p.y * dx + last.x * first.y - last.y * first.x) / length;
                if (distance > largest)
                {
                    largest = distance;
                    index = i;
                }
            }
        }
        // Only an interior point splits, so every span shrinks; a tolerance
        // below 0 would otherwise split the same span forever.
        if (largest > tolerance && index > lo && index < hi)
        {
            keep[index] = true;
            spans.push_back({index, hi});
            spans.push_back({lo, index});
        }
    }

    std::vector<Point> result;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            result.push_back(points[i]);
    return result;
}

template <typename T> T AdaptiveCache<T>::lookup(T x) const
{
    if (points.empty() || std::isnan(x))
        return std::numeric_limits<T>::quiet_NaN();
    if (points.front().x >= x)
        return points.front().y;
    if (x >= points.back().x)
        return points.back().y;
    auto it = std::upper_bound(points.begin(), points.end(), x,
                               [](T v, const Point &p) { return v < p.x; });
    // Guards against points that are not sorted (a NaN end): never step
    // outside the list.
    if (it == points.begin())
        ++it;
    if (it == points.end())
        return points.back().y;
    const Point &right = *it;
    const Point &left = *(it - 1);
    return left.y + (right.y - left.y) * (x - left.x) / (right.x - left.x);
}

template class AdaptiveCache<double>;
} // namespace kestdsp::utility
