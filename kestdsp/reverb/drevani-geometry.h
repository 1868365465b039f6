#pragma once

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// 1 - e^(-1 / (0.05 S)): a one-pole step with a 50 ms time constant, from a
// fixed series so that every platform gets the same bits.
double smoothingCoefficientFor(double sampleRate) noexcept;

// Lengths, modulation rates and depths of all fourteen lines from the
// smoothed values, and the idle hold time that follows from them.
void applyDelayGeometry(DrevaniState &state) noexcept;

// The smoothing test and, while a value still moves, one step of all five
// and a geometry pass.
void stepDrevaniSmoothing(DrevaniState &state) noexcept;

// The gains that follow from the mix and diffusionAmount targets; due after
// every change of either.
inline void refreshDerivedGains(DrevaniState &state) noexcept
{
    state.dryGain = 1.0 - state.mix;
    state.diffusionComplement = 1.0 - state.diffusionAmount * state.diffusionAmount;
}

// Once per processed sample: the smoothing, and the lines take the style.
// The stages take the diffusionAmount target as their gain directly.
inline void advanceDrevaniSmoothing(DrevaniState &state) noexcept
{
    // Once all five sit on their targets nothing moves them until a target
    // changes, so the test is skipped until set_params or a reset.
    if (!state.smoothingSettled)
        stepDrevaniSmoothing(state);
    state.lineStyle = state.lfoStyle;
}

} // namespace kestdsp::reverb
