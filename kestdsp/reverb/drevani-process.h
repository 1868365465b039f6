#pragma once

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb
{

// One stereo frame: the idle test, the long lines, the six allpass stages
// and the mix. Results land in the state's wet and out members.
void processFrame(DrevaniState &state, double inputLeft, double inputRight) noexcept;

// `frames` frames, each as processFrame, outputs to the given arrays; where
// the next two frames are sure to be processed they run side by side.
void processFrames(DrevaniState &state, const double *inputLeft, const double *inputRight,
                   double *outputLeft, double *outputRight, int frames) noexcept;

// `frames` frames from the block input buffers into the block output
// buffers; a count of zero or less does nothing, more than the capacity is
// cut to it.
void processBlock(DrevaniState &state, int frames) noexcept;

namespace detail
{

// Chooses between the baseline vector code and the wider one the processor
// may offer (both give the same bits); returns whether the wider one is now
// in use. For tests: call it while no instance is processing.
bool useWideVectors(bool wanted) noexcept;

} // namespace detail

} // namespace kestdsp::reverb
