#include "kestdsp/global/sine-wavetable.h"

#include <atomic>
#include <cmath>

namespace kestdsp::global::detail
{
namespace
{
// 512 KiB of static storage rather than heap: built at load, never freed.
double table[sineWavetableSize];
std::atomic<int> builds{0};

const double *fill()
{
    constexpr double step = 1.0 / sineWavetableSize; // exact
    constexpr double twoPi = 6.283185307179586;
    for (int i = 0; i < sineWavetableSize; ++i)
        table[i] = std::sin(static_cast<double>(i) * step * twoPi);
    builds.fetch_add(1, std::memory_order_relaxed);
    return table;
}
} // namespace

const double *buildSineWavetable()
{
    // A function-local static is initialised once, and racing callers wait.
    static const double *const built = fill();
    return built;
}

int sineWavetableBuilds()
{
    return builds.load(std::memory_order_relaxed);
}
} // namespace kestdsp::global::detail
