#pragma once

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// 1 - e^(-1 / (0.05 S)): a one-pole step with a 50 ms time constant, from a
// fixed series so that every platform gets the same bits.
double smoothingCoefficientFor(double sampleRate) noexcept;

// Lengths, modulation rates and depths of all fourteen lines from the
// smoothed values, and the idle hold time that follows from them.
void applyDelayGeometry(DrevaniState& state) noexcept;

// One smoothing step of the five geometry values toward their targets.
void advanceDrevaniSmoothing(DrevaniState& state) noexcept;

} // namespace kestdsp::reverb
