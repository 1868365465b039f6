#pragma once

#include <atomic>
#include <cstdint>

namespace kestdsp::reverb
{

// One second at the largest supported sample rate: the ring every read
// position is measured in, and the storage each line has. A line only walks
// the part of its storage the sample rate needs (DrevaniState::ringMask),
// but its read positions are still formed and wrapped in this size, since
// their rounding depends on it.
inline constexpr int kRingSize = 192000;
inline constexpr int kLineCount = 14;
inline constexpr int kStageCount = 6;
inline constexpr int kPairCount = kLineCount / 2;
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

// One modulated delay line: its ring and what the seed drew for it. Only
// reseeding writes the factors; the per-sample values of all lines live side
// by side in DrevaniLineBank, so a processed sample touches a few compact
// cache lines plus the ring slots it reads and writes. Owned by the thread
// that owns the instance's handle.
struct DrevaniDelay
{
    double lengthFactor;     // scales the length of lines 0 to 11, 0 to 1
    double periodFactor;     // spreads the modulation periods, 0 to 1
    std::uint32_t noiseSeed; // seed of the line's noise shape
    // The storage of the ring. The walked part is ringMask + 1 slots plus
    // one past them that mirrors slot 0, so the two taps of an interpolated
    // read are always neighbours in memory.
    float buffer[kRingSize + 1];
};

// Lines as vector lanes: four quads of four, the last two lanes unused.
inline constexpr int kBankLanes = 16;
inline constexpr int kQuadCount = kBankLanes / 4;

// The per-sample values of the fourteen lines, element k for line k: the
// lines of a pair (2s and 2s + 1, and the long lines 12 and 13) are
// neighbours, and two pairs load as one four-lane vector. The unused lanes
// keep phase 0 in cell 0 and never ask for a cache refresh.
struct DrevaniLineBank
{
    alignas(64) double phase[kBankLanes];     // modulation phase in cycles, never wrapped
    alignas(64) double increment[kBankLanes]; // cycles per sample
    alignas(64) double length[kBankLanes];    // base delay, samples
    // Modulation caches: per noise octave the lattice cell the scaled phase
    // sits in (octave 0 is the whole cycles, which the parabolic shape uses)
    // with its left corner value and the step to the right one, both times
    // the octave's weight (1, 1/2, 1/4, 1/8). They change only when a
    // scaled phase crosses an integer; NaN marks them stale.
    alignas(64) double noiseCell[kNoiseOctaves][kBankLanes];
    alignas(64) double noiseLeft[kNoiseOctaves][kBankLanes];
    alignas(64) double noiseStep[kNoiseOctaves][kBankLanes];
    // Where the cells of octave 0 and of the finest octave end. Phases only
    // grow, so a phase below its cell's end is still inside the cell. The
    // unused lanes hold 1, which their phase of 0 never reaches.
    alignas(64) double wholeCellEnd[kBankLanes];
    alignas(64) double finestCellEnd[kBankLanes];
};

// One reverb instance. Everything belongs to the thread that owns the handle,
// except `idle`, which the host's tail query may read from any thread, and
// `active`, the slot's claim, which creates on any thread test and set.
struct DrevaniState
{
    // What a silent call on an idle instance reads: one cache line.
    alignas(64) std::atomic<bool> idle;
    std::atomic<bool> active;
    // The five smoothed values sit on their targets: no smoothing step due.
    bool smoothingSettled;
    // The style every line was given at the last processed sample (0 after
    // a reseed): 0 parabolic, 1 noise.
    std::uint32_t lineStyle;
    // The slot written last, counted in the 192000-slot ring the read
    // positions are formed in. The lines are reseeded together and advance
    // together, so they share it.
    std::int32_t writeIndex;
    // The same slot in the walked part of the rings: one less than a power
    // of two slots (ringMask), enough for the longest read at this rate.
    std::int32_t ringWrite;
    std::int32_t ringMask;
    // No write has wrapped the walked part since the last reseed: only the
    // slots from 0 to ringWrite hold this seed's signal (slot 0 a zero), and
    // a read further back stands for the silence a cleared ring would hold.
    bool ringFresh;
    double silenceTime;
    double inverseSampleRate;
    // Silence needed before going idle: the idle time, or longer while a
    // sound can still be travelling through the lines.
    double idleHoldTime;
    double wetLeft, wetRight;
    double outLeft, outRight;
    double wetMono;

    double sampleRate;
    // The longest base length any parameters can give at this rate, plus a
    // margin: the rings are walked for it.
    double longestLength;
    double mix, diffusionSize, diffusionAmount, delaySize, recycle, lfoAmplitude, lfoBaseSpeed,
        lfoVariation;
    // 1 - mix and 1 - diffusionAmount^2, kept with their targets so that a
    // frame does not recompute them.
    double dryGain, diffusionComplement;
    std::uint32_t lfoStyle;
    std::int32_t seed;
    double smoothedDiffusionSize, smoothedDelaySize, smoothedLfoAmplitude, smoothedLfoBaseSpeed,
        smoothedLfoVariation;
    double smoothingCoefficient;
    // The modulation depth of every line relative to its length (smoothed
    // lfoAmplitude x 0.1).
    double lineDepth;

    DrevaniLineBank lines;
    double blockInputLeft[kMaxBlockFrames];
    double blockInputRight[kMaxBlockFrames];
    double blockOutputLeft[kMaxBlockFrames];
    double blockOutputRight[kMaxBlockFrames];
    DrevaniDelay delays[kLineCount];
};

} // namespace kestdsp::reverb
