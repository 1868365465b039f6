#pragma once

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// One stereo frame: the idle test, the long lines, the six allpass stages
// and the mix. Results land in the state's wet and out members.
void processFrame(DrevaniState& state, double inputLeft, double inputRight) noexcept;

// `frames` frames from the block input buffers into the block output
// buffers; a count of zero or less does nothing, more than the capacity is
// cut to it.
void processBlock(DrevaniState& state, int frames) noexcept;

// One modulated, interpolated read of a line followed by the write of a new
// value, with the read position formed as the block path forms it.
double delaySample(DrevaniDelay& line, double input) noexcept;

} // namespace kestdsp::reverb
