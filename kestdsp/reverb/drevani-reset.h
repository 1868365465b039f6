#pragma once

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// Puts an instance into its starting state at a sample rate limited to
// 1..192000 Hz (not a number: 48000 Hz): defaults, seed 0, idle. The block
// buffers keep their contents.
void resetState(DrevaniState &state, double sampleRate);

} // namespace kestdsp::reverb
