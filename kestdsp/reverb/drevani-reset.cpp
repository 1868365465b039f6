#include "kestdsp/reverb/drevani-reset.h"

#include <cmath>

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

} // namespace

void resetState(DrevaniState& state, double sampleRate)
{
    state.active = true;
    state.sampleRate = limitSampleRate(sampleRate);
    state.wetLeft = state.wetRight = state.outLeft = state.outRight = state.wetMono = 0.0;
    state.idle.store(true, std::memory_order_relaxed);
    state.silenceTime = 0.0;
    state.inverseSampleRate = 1.0 / state.sampleRate;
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
