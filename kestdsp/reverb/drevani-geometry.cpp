#include "kestdsp/reverb/drevani-geometry.h"

#include <algorithm>
#include <cmath>

namespace kestdsp::reverb
{
namespace
{

// The longest delay a sample can see in this line: base length plus full
// modulation, plus one for the write step and one for the interpolation.
double longestDelay(const DrevaniDelay& line) noexcept
{
    return line.length * (1.0 + line.depth) + 2.0;
}

// How long a sound can travel through the lines without any of it showing
// in the wet outputs: the slower of the two stage chains, after a pass
// through a long line. The instance must not go idle before that.
double soundInFlightTime(const DrevaniState& state) noexcept
{
    double left = 0.0;
    double right = 0.0;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        left += longestDelay(state.delays[2 * stage]);
        right += longestDelay(state.delays[2 * stage + 1]);
    }
    const double longLine = std::max(longestDelay(state.delays[kLongLeftLine]),
                                      longestDelay(state.delays[kLongRightLine]));
    return (std::max(left, right) + longLine) * state.inverseSampleRate;
}

} // namespace

double smoothingCoefficientFor(double sampleRate) noexcept
{
    double x = -1.0 / (sampleRate * 0.05);
    int halvings = 0;
    while (std::fabs(x) > 0.5)
    {
        x = x * 0.5;
        ++halvings;
    }
    double term = x;
    double sum = 1.0 + x;
    for (int k = 2; k <= 12; ++k)
    {
        term = term * (x / static_cast<double>(k));
        sum = sum + term;
    }
    for (int i = 0; i < halvings; ++i)
        sum = sum * sum;
    return 1.0 - sum;
}

void applyDelayGeometry(DrevaniState& state) noexcept
{
    const double S = state.sampleRate;
    const double speedTerm = ((1.0 - state.smoothedLfoBaseSpeed) * 1.95 + 0.5) * 0.5;
    const double variationTerm = (1.0 - state.smoothedLfoVariation) * 0.25;
    const double allpassScale = (state.smoothedDiffusionSize * 0.1 + 1e-7) * (4.0 * S);
    const double depth = state.smoothedLfoAmplitude * kDepthScale;
    const double longLength = ((4.0 * S - 2.0) * state.smoothedDelaySize) * 0.1 + 1.0;
    for (int k = 0; k < kLineCount; ++k)
    {
        DrevaniDelay& line = state.delays[k];
        line.increment = (1.0 / std::max(line.periodFactor * variationTerm + speedTerm, 1e-6)) / S;
        line.depth = depth;
        if (k < kLongLeftLine)
        {
            line.length = line.lengthFactor * allpassScale + 1.0;
            line.gain = state.diffusionAmount;
        }
        else
        {
            line.length = longLength;
        }
    }
    state.idleHoldTime = std::max(kIdleTime, soundInFlightTime(state));
}

void advanceDrevaniSmoothing(DrevaniState& state) noexcept
{
    // Once all five sit within the threshold nothing can move them until a
    // target changes, so the test is skipped until set_params or a reset.
    if (!state.smoothingSettled)
    {
        struct Pair
        {
            double& smoothed;
            double target;
        };
        Pair pairs[] = {{state.smoothedDiffusionSize, state.diffusionSize},
                        {state.smoothedDelaySize, state.delaySize},
                        {state.smoothedLfoAmplitude, state.lfoAmplitude},
                        {state.smoothedLfoBaseSpeed, state.lfoBaseSpeed},
                        {state.smoothedLfoVariation, state.lfoVariation}};
        bool moving = false;
        for (const Pair& pair : pairs)
            moving = moving || !(std::fabs(pair.smoothed - pair.target) < kSmoothingThreshold);
        if (moving)
        {
            for (Pair& pair : pairs)
                pair.smoothed =
                    (pair.target - pair.smoothed) * state.smoothingCoefficient + pair.smoothed;
            applyDelayGeometry(state);
        }
        else
        {
            state.smoothingSettled = true;
        }
    }
    // Gains and styles only change through set_params or a reseed.
    if (state.linesStale)
    {
        for (int k = 0; k < kLineCount; ++k)
        {
            if (k < kLongLeftLine)
                state.delays[k].gain = state.diffusionAmount;
            state.delays[k].style = state.lfoStyle;
        }
        state.linesStale = false;
    }
}

} // namespace kestdsp::reverb
