#include "kestdsp/reverb/drevani-process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-modulation.h"

namespace kestdsp::reverb
{
namespace
{

// The per-sample and the block path form the read position in two orders
// that may differ in the last bit; each path keeps its own order so that its
// output never changes.
enum class ReadOrder
{
    offsetFirst, // writeIndex - ((m len) depth + len)
    lengthFirst  // (writeIndex - len) - (m len) depth
};

// The deepest read that keeps both taps off the slot about to be written.
constexpr double kMaxOffset = static_cast<double>(kRingSize - 2);

// Clamps a read offset into the ring; geometry keeps offsets in range, so
// this only guards against anything that slipped through (NaN included).
inline double guardOffset(double offset) noexcept
{
    if (!(offset >= 1.0))
        return 1.0;
    return offset > kMaxOffset ? kMaxOffset : offset;
}

inline double guardPosition(double p, double w) noexcept
{
    if (!(p <= w - 1.0))
        return w - 1.0;
    return p < w - kMaxOffset ? w - kMaxOffset : p;
}

inline std::int32_t nextIndex(std::int32_t i) noexcept { return i + 1 == kRingSize ? 0 : i + 1; }

// The line step for both lines of a pair side by side: read positions from
// the modulation values, the interpolated reads, and the write positions
// advanced. Returns the two reads.
template <ReadOrder order>
inline detail::Lanes readPair(DrevaniDelay& a, DrevaniDelay& b, detail::Lanes m) noexcept
{
    using detail::Lanes;
    const Lanes w{static_cast<double>(a.writeIndex), static_cast<double>(b.writeIndex)};
    const Lanes length{a.length, b.length};
    const Lanes depth{a.depth, b.depth};
    Lanes p;
    if constexpr (order == ReadOrder::offsetFirst)
    {
        Lanes offset = (m * length) * depth + length;
        if (!detail::bothSet((offset >= 1.0) & (offset <= kMaxOffset)))
            offset = Lanes{guardOffset(offset[0]), guardOffset(offset[1])};
        p = w - offset;
    }
    else
    {
        p = (w - length) - (m * length) * depth;
        if (!detail::bothSet((p <= w - 1.0) & (p >= w - kMaxOffset)))
            p = Lanes{guardPosition(p[0], w[0]), guardPosition(p[1], w[1])};
    }
    a.writeIndex = nextIndex(a.writeIndex);
    b.writeIndex = nextIndex(b.writeIndex);
    p = p < 0.0 ? p + static_cast<double>(kRingSize) : p;
    const auto ia = static_cast<std::int32_t>(p[0]);
    const auto ib = static_cast<std::int32_t>(p[1]);
    const Lanes f = p - Lanes{static_cast<double>(ia), static_cast<double>(ib)};
    const Lanes next{static_cast<double>(a.buffer[nextIndex(ia)]),
                     static_cast<double>(b.buffer[nextIndex(ib)])};
    const Lanes here{static_cast<double>(a.buffer[ia]), static_cast<double>(b.buffer[ib])};
    return next * f + (1.0 - f) * here;
}

// One line alone, as delaySample reads it.
inline double readLine(DrevaniDelay& line, double modulation) noexcept
{
    const double w = static_cast<double>(line.writeIndex);
    double p = guardPosition((w - line.length) - (modulation * line.length) * line.depth, w);
    line.writeIndex = nextIndex(line.writeIndex);
    if (p < 0.0)
        p += kRingSize;
    const auto i = static_cast<std::int32_t>(p);
    const double f = p - static_cast<double>(i);
    return static_cast<double>(line.buffer[nextIndex(i)]) * f +
           (1.0 - f) * static_cast<double>(line.buffer[i]);
}

inline double validOrZero(double v) noexcept { return isValid(v) ? v : 0.0; }

inline double limitOutput(double v) noexcept
{
    return v < -kOutputLimit ? -kOutputLimit : (v > kOutputLimit ? kOutputLimit : v);
}

inline detail::Lanes validOrZeroLanes(detail::Lanes v) noexcept
{
    return ((v < kValidLimit) & (v > -kValidLimit)) ? v : 0.0;
}

inline detail::Lanes limitOutputLanes(detail::Lanes v) noexcept
{
    return v < -kOutputLimit ? -kOutputLimit : (v > kOutputLimit ? kOutputLimit : v);
}

// Steps before any processing: sanitising, the energy test and the idle
// decision. Returns false when the frame is skipped.
inline bool wakeFor(DrevaniState& state, double& left, double& right) noexcept
{
    left = validOrZero(left);
    right = isValid(right) ? right : left;
    // Magnitudes, so that a side signal (right = -left) still counts.
    const double energy = std::fabs(left) + std::fabs(right) + std::fabs(state.wetLeft) +
                          std::fabs(state.wetRight) + std::fabs(state.outLeft) +
                          std::fabs(state.outRight) + std::fabs(state.wetMono);
    state.silenceTime = state.silenceTime + state.inverseSampleRate;
    if (energy >= kSilenceThreshold)
    {
        state.idle.store(false, std::memory_order_relaxed);
        state.silenceTime = 0.0;
        return true;
    }
    if (state.silenceTime > state.idleHoldTime)
    {
        state.idle.store(true, std::memory_order_relaxed);
        return false;
    }
    return !state.idle.load(std::memory_order_relaxed);
}

template <ReadOrder order>
inline void runFrame(DrevaniState& state, double left, double right) noexcept
{
    if (!state.smoothingSettled || state.linesStale)
        advanceDrevaniSmoothing(state);

    // Every read depends only on its own line, so all fourteen are taken
    // first; the stage arithmetic then runs for both channels side by side,
    // and the writes follow. Each line still reads before it writes, so the
    // result is the same as stage by stage.
    double d[kLineCount];
    for (int pair = 0; pair < kLineCount / 2; ++pair)
    {
        DrevaniDelay& first = state.delays[2 * pair];
        DrevaniDelay& second = state.delays[2 * pair + 1];
        double mFirst = 0.0;
        double mSecond = 0.0;
        drevaniModUniPair(first, second, mFirst, mSecond);
        const detail::Lanes read = readPair<order>(first, second, detail::Lanes{mFirst, mSecond});
        d[2 * pair] = read[0];
        d[2 * pair + 1] = read[1];
    }

    DrevaniDelay& longLeft = state.delays[kLongLeftLine];
    DrevaniDelay& longRight = state.delays[kLongRightLine];
    longLeft.buffer[longLeft.writeIndex] = static_cast<float>(validOrZero(state.wetRight));
    longRight.buffer[longRight.writeIndex] = static_cast<float>(validOrZero(state.wetLeft));

    using detail::Lanes;
    const Lanes longReads{validOrZero(d[kLongLeftLine]), validOrZero(d[kLongRightLine])};
    Lanes x = state.recycle * longReads + Lanes{left, right};
    float stored[2 * kStageCount];
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        const Lanes g{state.delays[2 * stage].gain, state.delays[2 * stage + 1].gain};
        const Lanes dd{d[2 * stage], d[2 * stage + 1]};
        const Lanes xs = validOrZeroLanes(x);
        const Lanes v = limitOutputLanes((0.0 - xs) - g * dd);
        stored[2 * stage] = static_cast<float>(v[0]);
        stored[2 * stage + 1] = static_cast<float>(v[1]);
        x = validOrZeroLanes(xs * g - (1.0 - g * g) * dd);
    }
    for (int k = 0; k < 2 * kStageCount; ++k)
        state.delays[k].buffer[state.delays[k].writeIndex] = stored[k];
    const double xL = x[0];
    const double xR = x[1];

    state.wetLeft = validOrZero(limitOutput(xL));
    state.wetRight = validOrZero(limitOutput(xR));
    state.outLeft = state.mix * state.wetLeft + (1.0 - state.mix) * left;
    state.outRight = state.mix * state.wetRight + (1.0 - state.mix) * right;
    state.wetMono = (state.wetLeft + state.wetRight) * 0.5;
}

} // namespace

void processFrame(DrevaniState& state, double inputLeft, double inputRight) noexcept
{
    double left = inputLeft;
    double right = inputRight;
    if (wakeFor(state, left, right))
        runFrame<ReadOrder::offsetFirst>(state, left, right);
}

void processBlock(DrevaniState& state, int frames) noexcept
{
    const int n = std::min(frames, kMaxBlockFrames);
    int t = 0;
    while (t < n)
    {
        // An idle instance fed silence only holds its outputs.
        if (state.idle.load(std::memory_order_relaxed))
        {
            int end = t;
            // Eight frames at a time without branches, then frame by frame.
            while (end + 8 <= n)
            {
                bool quiet = true;
                for (int i = end; i < end + 8; ++i)
                    quiet &= (state.blockInputLeft[i] == 0.0) & (state.blockInputRight[i] == 0.0);
                if (!quiet)
                    break;
                end += 8;
            }
            while (end < n && state.blockInputLeft[end] == 0.0 && state.blockInputRight[end] == 0.0)
                ++end;
            std::fill(state.blockOutputLeft + t, state.blockOutputLeft + end, state.outLeft);
            std::fill(state.blockOutputRight + t, state.blockOutputRight + end, state.outRight);
            t = end;
            if (t == n)
                break;
        }
        double left = state.blockInputLeft[t];
        double right = state.blockInputRight[t];
        if (wakeFor(state, left, right))
            runFrame<ReadOrder::lengthFirst>(state, left, right);
        state.blockOutputLeft[t] = state.outLeft;
        state.blockOutputRight[t] = state.outRight;
        ++t;
    }
}

double delaySample(DrevaniDelay& line, double input) noexcept
{
    line.phase = line.phase + line.increment;
    const double d = readLine(line, lineShape(line));
    line.buffer[line.writeIndex] = static_cast<float>(validOrZero(input));
    return validOrZero(d);
}

} // namespace kestdsp::reverb
