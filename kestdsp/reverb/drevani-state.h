#pragma once

#include <atomic>
#include <cstdint>

namespace kestdsp::reverb
{

// One second at the largest supported sample rate: every line's ring.
inline constexpr int kRingSize = 192000;
inline constexpr int kLineCount = 14;
inline constexpr int kStageCount = 6;
inline constexpr int kLongLeftLine = 12;  // feeds the left channel, takes in the right wet signal
inline constexpr int kLongRightLine = 13; // feeds the right channel, takes in the left wet signal
inline constexpr int kMaxBlockFrames = 2048;
inline constexpr double kMinSampleRate = 1.0;
inline constexpr double kMaxSampleRate = 192000.0;

// A value entering a line or leaving a stage must stay below this magnitude
// (NaN and infinities fail), so one bad sample can never poison the rings.
inline constexpr double kValidLimit = 1e12;
// Allpass contents and wet outputs stay within +-16: loud enough for any
// sane mix, small enough that feedback cannot run away.
inline constexpr double kOutputLimit = 16.0;
inline constexpr double kSilenceThreshold = 1e-7;
// The shortest silence after which an instance stops working.
inline constexpr double kIdleTime = 1.0;
inline constexpr double kSmoothingThreshold = 1e-7;
inline constexpr double kDepthScale = 0.1;
// The noise shape's layers: four octaves, each twice as fine and half as loud.
inline constexpr int kNoiseOctaves = 4;

inline bool isValid(double v) noexcept { return v < kValidLimit && v > -kValidLimit; }

// One modulated delay line. All members belong to the thread that owns the
// instance's handle (the audio thread while processing).
struct DrevaniDelay
{
    float buffer[kRingSize];
    std::int32_t writeIndex;
    double gain;           // allpass coefficient of lines 0 to 11, 0 on the long lines
    double length;         // base delay, samples
    double phase;          // modulation phase in cycles, never wrapped
    double increment;      // cycles per sample
    double depth;          // modulation depth relative to the length
    double lengthFactor;   // drawn from the seed, 0 to 1
    double periodFactor;   // drawn from the seed, 0 to 1
    std::uint32_t noiseSeed;
    std::uint32_t style;   // 0 parabolic, 1 noise; copied from lfoStyle per processed sample
    // How far back a read can ever reach at the present sample rate; a
    // reseed clears only that much of the ring.
    std::int32_t reach;
    // Modulation caches: the whole cycles of the phase, and per noise octave
    // the lattice cell the scaled phase sits in with its left corner value
    // and the step to the right one. They change only when a scaled phase
    // crosses an integer; NaN marks them stale.
    double phaseCell;
    double noiseCell[kNoiseOctaves];
    double noiseLeft[kNoiseOctaves];
    double noiseStep[kNoiseOctaves];
};

// One reverb instance. Everything belongs to the thread that owns the handle,
// except `idle`, which the host's tail query may read from any thread.
struct DrevaniState
{
    DrevaniDelay delays[kLineCount];
    bool active;
    double sampleRate;
    double wetLeft, wetRight;
    double outLeft, outRight;
    double wetMono;
    std::atomic<bool> idle;
    double silenceTime;
    double inverseSampleRate;
    double mix, diffusionSize, diffusionAmount, delaySize, recycle, lfoAmplitude, lfoBaseSpeed,
        lfoVariation;
    std::uint32_t lfoStyle;
    std::int32_t seed;
    double smoothedDiffusionSize, smoothedDelaySize, smoothedLfoAmplitude, smoothedLfoBaseSpeed,
        smoothedLfoVariation;
    double smoothingCoefficient;
    // Silence needed before going idle: the idle time, or longer while a
    // sound can still be travelling through the lines.
    double idleHoldTime;
    // The five smoothed values sit on their targets: no smoothing step due.
    bool smoothingSettled;
    // A parameter or reseed changed what the lines must copy at the next
    // processed sample (allpass gains and styles).
    bool linesStale;
    double blockInputLeft[kMaxBlockFrames];
    double blockInputRight[kMaxBlockFrames];
    double blockOutputLeft[kMaxBlockFrames];
    double blockOutputRight[kMaxBlockFrames];
};

} // namespace kestdsp::reverb
