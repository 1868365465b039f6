#pragma once

#include "kestdsp/reverb/drevani-lanes.h"
#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// A parabola pair through 0 at -1, 0 and 1 with extremes -1 and 1 at -+0.5:
// a cheap stand-in for a sine cycle.
inline double parab(double u) noexcept
{
    return (1.0 - (u < 0.0 ? -u : u)) * (u * 4.0);
}

// The parabolic wave at a phase, within 0 to 1: about 0.5 - 0.5 sin(2 pi x).
double parabolicShape(double phase) noexcept;

// Line k's modulation value at its present phase, by the lines' style.
double lineShape(const DrevaniState &state, int line) noexcept;

// Stores the seed and draws every line's length factor, period factor and
// noise seed afresh; clears what the lines can read before they refill.
void reseedDelays(DrevaniState &state, int seed);

namespace detail
{

// Recomputes the cached cells and lattice values of every line whose phase,
// scaled to `octave`, has left its cell; runs only when a scaled phase has
// crossed an integer. Octave 0 (the parabolic shape's check) refreshes only
// the whole cell and marks the finer octaves stale.
void refreshModulationCells(DrevaniState &state, int octave) noexcept;

// All lanes of `scaled` are still below the ends of their cached cells.
// Four-lane compares where the vector unit has them (`quadCompare`), else in
// halves, which every vector unit does natively.
template <bool quadCompare>
[[gnu::always_inline]] inline bool cellsCurrent(const double *cellEnd,
                                                const Quad (&scaled)[kQuadCount]) noexcept
{
    if constexpr (quadCompare)
    {
        QuadMask inside = {-1, -1, -1, -1};
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            inside &= scaled[q] < loadQuad(cellEnd + 4 * q);
        return allSet(inside);
    }
    LaneMask inside = {-1, -1};
#pragma GCC unroll 4
    for (int q = 0; q < kQuadCount; ++q)
    {
        const Quad end = loadQuad(cellEnd + 4 * q);
        inside &= (lowPair(scaled[q]) < lowPair(end)) & (highPair(scaled[q]) < highPair(end));
    }
    return allSet(inside);
}

// One smoothstep-interpolated octave of the noise shape, weighted.
[[gnu::always_inline]] inline Quad noiseOctave(const DrevaniLineBank &bank, int octave, int first,
                                               const Quad &X) noexcept
{
    const Quad t = X - loadQuad(bank.noiseCell[octave] + first);
    const Quad smooth = (3.0 - 2.0 * t) * (t * t);
    return loadQuad(bank.noiseStep[octave] + first) * smooth +
           loadQuad(bank.noiseLeft[octave] + first);
}

// fbm1d(phase, noiseSeed) of four lines, from cells known to be current.
// The caches hold each octave's values times its weight, a power of two:
// scaling the step and the corner scales the octave's rounded value exactly,
// so this is fbm1d's sum bit for bit with three multiplications fewer. The
// sum also starts at the first octave instead of at 0: that changes at most
// the sign of a zero sum, which the final step maps to 0.5 either way.
[[gnu::always_inline]] inline Quad noiseValues(const DrevaniLineBank &bank, int first,
                                               const Quad &phase) noexcept
{
    Quad sum = noiseOctave(bank, 0, first, phase);
    sum = sum + noiseOctave(bank, 1, first, phase * 2.0);
    sum = sum + noiseOctave(bank, 2, first, phase * 4.0);
    sum = sum + noiseOctave(bank, 3, first, phase * 8.0);
    // 1.875: the sum of the four octave weights.
    return (sum / 1.875) * 0.5 + 0.5;
}

// parab(2 frac(phase) - 1) * 0.5 + 0.5 of four lines.
[[gnu::always_inline]] inline Quad parabolicValues(const DrevaniLineBank &bank, int first,
                                                   const Quad &phase) noexcept
{
    const Quad u = 2.0 * (phase - loadQuad(bank.noiseCell[0] + first)) - 1.0;
    return ((1.0 - magnitude(u)) * (u * 4.0)) * 0.5 + 0.5;
}

} // namespace detail

// Advances the phases of all fourteen lines and returns their modulation
// values, the pairs side by side: quad q holds lines 4q to 4q + 3, so pairs
// 2q and 2q + 1 (pair 6, the long pair, is the low half of quad 3). The
// cells nest (an octave's cell is fixed by the next finer one's), so one
// check of the finest octave the style uses keeps every cache current.
// `quadCompare`: the vector unit compares four lanes at once.
template <bool quadCompare = false>
[[gnu::always_inline]] inline void drevaniModUniPair(DrevaniState &state,
                                                     detail::Quad (&values)[kQuadCount]) noexcept
{
    using namespace detail;
    DrevaniLineBank &bank = state.lines;
    Quad phase[kQuadCount];
#pragma GCC unroll 4
    for (int q = 0; q < kQuadCount; ++q)
    {
        phase[q] = loadQuad(bank.phase + 4 * q) + loadQuad(bank.increment + 4 * q);
        storeQuad(bank.phase + 4 * q, phase[q]);
    }
    if (state.lineStyle == 1)
    {
        Quad finest[kQuadCount];
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            finest[q] = phase[q] * 8.0;
        if (!cellsCurrent<quadCompare>(bank.finestCellEnd, finest)) [[unlikely]]
            refreshModulationCells(state, kNoiseOctaves - 1);
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            values[q] = noiseValues(bank, 4 * q, phase[q]);
    }
    else
    {
        if (!cellsCurrent<quadCompare>(bank.wholeCellEnd, phase)) [[unlikely]]
            refreshModulationCells(state, 0);
#pragma GCC unroll 4
        for (int q = 0; q < kQuadCount; ++q)
            values[q] = parabolicValues(bank, 4 * q, phase[q]);
    }
}

} // namespace kestdsp::reverb
