#pragma once

#include <cstdint>

#include "kestdsp/math/fbm.h"
#include "kestdsp/math/floor.h"
#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// A parabola pair through 0 at -1, 0 and 1 with extremes -1 and 1 at -+0.5:
// a cheap stand-in for a sine cycle.
inline double parab(double u) noexcept { return (1.0 - (u < 0.0 ? -u : u)) * (u * 4.0); }

// The parabolic wave at a phase, within 0 to 1: about 0.5 - 0.5 sin(2 pi x).
double parabolicShape(double phase) noexcept;

// The line's modulation value at its present phase, by its style.
double lineShape(const DrevaniDelay& line) noexcept;

// Stores the seed and draws every line's length factor, period factor and
// noise seed afresh; clears what the lines can read before they refill.
void reseedDelays(DrevaniState& state, int seed);

// Marks a line's modulation caches stale (after its phase or seed moved
// other than by its increment).
void invalidateModulationCaches(DrevaniDelay& line) noexcept;

namespace detail
{

// Two doubles side by side: the two lines of a stereo pair, or two noise
// octaves. Lane arithmetic is the same IEEE arithmetic as on scalars, so
// results are bit for bit those of the one-line formulas.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));

inline Lanes loadLanes(const double* p) noexcept
{
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline bool bothSet(LaneMask m) noexcept { return (m[0] & m[1]) != 0; }

// parab() on two lanes.
inline Lanes parabLanes(Lanes u) noexcept
{
    const Lanes magnitude = u < 0.0 ? -u : u;
    return (1.0 - magnitude) * (u * 4.0);
}

// The floors and lattice hashes are kept until the phase leaves their cell:
// per sample only the smoothstep and the weighted sum remain.
inline void refreshPhaseCell(DrevaniDelay& line) noexcept
{
    if (!(line.phase >= line.phaseCell && line.phase < line.phaseCell + 1.0))
        line.phaseCell = math::fastFloor(line.phase);
}

inline void refreshNoiseCell(DrevaniDelay& line, int octave, double X) noexcept
{
    const math::LatticeCell cell = math::latticeCell(X);
    const auto octaveSeed = line.noiseSeed + math::kOctaveSeedStep * static_cast<std::uint32_t>(octave);
    const double left = math::latticeValue(cell.index, octaveSeed);
    const double right = math::latticeValue(cell.index + 1u, octaveSeed);
    line.noiseCell[octave] = cell.corner;
    line.noiseLeft[octave] = left;
    line.noiseStep[octave] = right - left;
}

// Octaves 2o and 2o + 1 of the noise shape, weighted.
inline Lanes noiseOctaves(DrevaniDelay& line, int o, Lanes frequency, Lanes weight) noexcept
{
    const Lanes X = line.phase * frequency;
    const Lanes cell = loadLanes(line.noiseCell + o);
    if (!bothSet((X >= cell) & (X < cell + 1.0)))
    {
        for (int lane = 0; lane < 2; ++lane)
            if (!(X[lane] >= line.noiseCell[o + lane] && X[lane] < line.noiseCell[o + lane] + 1.0))
                refreshNoiseCell(line, o + lane, X[lane]);
    }
    const Lanes t = X - loadLanes(line.noiseCell + o);
    const Lanes smooth = (3.0 - 2.0 * t) * (t * t);
    return (loadLanes(line.noiseStep + o) * smooth + loadLanes(line.noiseLeft + o)) * weight;
}

// fbm1d(phase, noiseSeed) with four octaves, summed in the same order.
inline double cachedNoise(DrevaniDelay& line) noexcept
{
    const Lanes low = noiseOctaves(line, 0, Lanes{1.0, 2.0}, Lanes{1.0, 0.5});
    const Lanes high = noiseOctaves(line, 2, Lanes{4.0, 8.0}, Lanes{0.25, 0.125});
    const double sum = (((0.0 + low[0]) + low[1]) + high[0]) + high[1];
    // 1.875: the sum of the four octave weights.
    return (sum / 1.875) * 0.5 + 0.5;
}

} // namespace detail

// The modulation values of a pair in which at least one line uses the noise
// shape, after the phase advance.
void mixedPairValues(DrevaniDelay& first, DrevaniDelay& second, double& firstValue,
                     double& secondValue) noexcept;

// Advances both lines' phases and returns their modulation values. The
// parabolic pair stays inline: it runs seven times per processed sample.
[[gnu::always_inline]] inline void drevaniModUniPair(DrevaniDelay& first, DrevaniDelay& second,
                                                     double& firstValue,
                                                     double& secondValue) noexcept
{
    first.phase = first.phase + first.increment;
    second.phase = second.phase + second.increment;
    if (first.style != 0 || second.style != 0)
    {
        mixedPairValues(first, second, firstValue, secondValue);
        return;
    }
    detail::refreshPhaseCell(first);
    detail::refreshPhaseCell(second);
    const detail::Lanes x{first.phase, second.phase};
    const detail::Lanes cell{first.phaseCell, second.phaseCell};
    const detail::Lanes m = detail::parabLanes(2.0 * (x - cell) - 1.0) * 0.5 + 0.5;
    firstValue = m[0];
    secondValue = m[1];
}

} // namespace kestdsp::reverb
