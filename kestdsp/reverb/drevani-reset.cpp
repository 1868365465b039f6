#include "kestdsp/reverb/drevani-reset.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-modulation.h"

namespace kestdsp::reverb
{
namespace
{

// A sample rate that is not a number gets the rate the engine starts with.
constexpr double kFallbackSampleRate = 48000.0;

double limitSampleRate(double sampleRate) noexcept
{
    if (std::isnan(sampleRate))
        return kFallbackSampleRate;
    if (sampleRate < kMinSampleRate)
        return kMinSampleRate;
    return sampleRate < kMaxSampleRate ? sampleRate : kMaxSampleRate;
}

// The longest base length the parameter ranges allow at a rate (diffusion
// size 1 with a length factor of 1, or delay size 1), plus one sample for
// the rounding of the smoothing.
double longestLengthFor(double S) noexcept
{
    const double allpass = 1.0 * ((1.0 * 0.1 + 1e-7) * (4.0 * S)) + 1.0;
    const double longLine = ((4.0 * S - 2.0) * 1.0) * 0.1 + 1.0;
    return (allpass > longLine ? allpass : longLine) + 1.0;
}

// The walked part of the rings: a power of two holding the longest read
// (full modulation, one slot for the write step and one for the second
// tap, with a margin), so positions wrap with a mask.
std::int32_t ringMaskFor(double longestLength) noexcept
{
    constexpr double kMargin = 4.0;
    const auto needed =
        static_cast<std::uint32_t>(std::ceil(longestLength * (1.0 + kDepthScale)) + kMargin);
    return static_cast<std::int32_t>(std::bit_ceil(needed < 16u ? 16u : needed)) - 1;
}

// Writes the value back unchanged: a compare-exchange always stores, and the
// compiler must keep it.
void rewrite(double &value) noexcept
{
    std::atomic_ref<double> cell(value);
    double seen = cell.load(std::memory_order_relaxed);
    cell.compare_exchange_strong(seen, seen, std::memory_order_relaxed);
}

// Writes one value of every page the buffer spans, so the pages are mapped
// now instead of on the first write from the audio thread.
void mapPages(double *buffer, std::size_t count) noexcept
{
    constexpr std::size_t kPerPage = 4096 / sizeof(double);
    for (std::size_t i = 0; i < count; i += kPerPage)
        rewrite(buffer[i]);
    rewrite(buffer[count - 1]);
}

} // namespace

void resetState(DrevaniState &state, double sampleRate)
{
    state.sampleRate = limitSampleRate(sampleRate);
    state.wetLeft = state.wetRight = state.outLeft = state.outRight = state.wetMono = 0.0;
    state.idle.store(true, std::memory_order_relaxed);
    state.silenceTime = 0.0;
    state.inverseSampleRate = 1.0 / state.sampleRate;
    state.longestLength = longestLengthFor(state.sampleRate);
    state.ringMask = ringMaskFor(state.longestLength);
    // Everything processing at this rate can touch is mapped here, on the
    // caller's (main) thread: the walked part of each ring with its mirror
    // slot, and the block buffers, whose contents stay.
    const auto walked = static_cast<std::size_t>(state.ringMask) + 2;
    for (DrevaniDelay &line : state.delays)
        std::memset(line.buffer, 0, walked * sizeof(float));
    for (double *buffer : {state.blockInputLeft, state.blockInputRight, state.blockOutputLeft,
                           state.blockOutputRight})
        mapPages(buffer, kMaxBlockFrames);
    // The same values as the plug-in's parameter defaults.
    state.mix = 0.43;
    state.diffusionSize = 0.35;
    state.diffusionAmount = 0.7;
    state.delaySize = 0.02;
    state.recycle = 0.7;
    state.lfoAmplitude = 0.07;
    state.lfoBaseSpeed = 0.83;
    state.lfoVariation = 0.001;
    state.lfoStyle = 0;
    refreshDerivedGains(state);
    state.smoothedDiffusionSize = state.diffusionSize;
    state.smoothedDelaySize = state.delaySize;
    state.smoothedLfoAmplitude = state.lfoAmplitude;
    state.smoothedLfoBaseSpeed = state.lfoBaseSpeed;
    state.smoothedLfoVariation = state.lfoVariation;
    state.smoothingCoefficient = smoothingCoefficientFor(state.sampleRate);
    state.smoothingSettled = false;
    reseedDelays(state, 0);
    applyDelayGeometry(state);
}

} // namespace kestdsp::reverb
