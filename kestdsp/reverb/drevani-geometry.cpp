#include "kestdsp/reverb/drevani-geometry.h"

#include <algorithm>
#include <cmath>

namespace kestdsp::reverb
{
namespace
{

// No length the parameters allow at the rate reaches `longest`, so with
// 10 % modulation every offset stays inside the walked part of the rings.
// The bounds never bite for values the interface lets in; they keep the
// reads inside the rings whatever happens.
double boundedLength(double length, double longest) noexcept
{
    return length >= 1.0 ? (length < longest ? length : longest) : 1.0;
}

// The longest delay a sample can see in a line: base length plus full
// modulation, plus one for the write step and one for the interpolation.
double longestDelay(double length, double depth) noexcept
{
    return length * (1.0 + depth) + 2.0;
}

// How long a sound can travel through the lines without any of it showing
// in the wet outputs: the slower of the two stage chains, after a pass
// through a long line. The instance must not go idle before that.
double soundInFlightTime(const DrevaniState &state) noexcept
{
    const double *length = state.lines.length;
    const double depth = state.lineDepth;
    double left = 0.0;
    double right = 0.0;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        left += longestDelay(length[2 * stage], depth);
        right += longestDelay(length[2 * stage + 1], depth);
    }
    const double longLine = std::max(longestDelay(length[kLongLeftLine], depth),
                                     longestDelay(length[kLongRightLine], depth));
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

void applyDelayGeometry(DrevaniState &state) noexcept
{
    const double S = state.sampleRate;
    const double speedTerm = ((1.0 - state.smoothedLfoBaseSpeed) * 1.95 + 0.5) * 0.5;
    const double variationTerm = (1.0 - state.smoothedLfoVariation) * 0.25;
    const double allpassScale = (state.smoothedDiffusionSize * 0.1 + 1e-7) * (4.0 * S);
    const double depth = state.smoothedLfoAmplitude * kDepthScale;
    const double longLength = ((4.0 * S - 2.0) * state.smoothedDelaySize) * 0.1 + 1.0;
    DrevaniLineBank &bank = state.lines;
    for (int k = 0; k < kLineCount; ++k)
    {
        const DrevaniDelay &line = state.delays[k];
        bank.increment[k] =
            (1.0 / std::max(line.periodFactor * variationTerm + speedTerm, 1e-6)) / S;
        bank.length[k] =
            boundedLength(k < kLongLeftLine ? line.lengthFactor * allpassScale + 1.0 : longLength,
                          state.longestLength);
    }
    state.lineDepth = depth >= 0.0 ? std::min(depth, kDepthScale) : 0.0;
    state.idleHoldTime = std::max(kIdleTime, soundInFlightTime(state));
}

void stepDrevaniSmoothing(DrevaniState &state) noexcept
{
    struct Pair
    {
        double &smoothed;
        double target;
    };
    Pair pairs[] = {{state.smoothedDiffusionSize, state.diffusionSize},
                    {state.smoothedDelaySize, state.delaySize},
                    {state.smoothedLfoAmplitude, state.lfoAmplitude},
                    {state.smoothedLfoBaseSpeed, state.lfoBaseSpeed},
                    {state.smoothedLfoVariation, state.lfoVariation}};
    bool moving = false;
    for (const Pair &pair : pairs)
        moving = moving || !(std::fabs(pair.smoothed - pair.target) < kSmoothingThreshold);
    if (!moving)
    {
        state.smoothingSettled = true;
        return;
    }
    for (Pair &pair : pairs)
        pair.smoothed = (pair.target - pair.smoothed) * state.smoothingCoefficient + pair.smoothed;
    applyDelayGeometry(state);
}

} // namespace kestdsp::reverb
