#include "kestdsp/reverb/drevani-process.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-modulation.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

namespace kestdsp::reverb
{
namespace
{

using detail::Lanes;
using detail::Quad;
using detail::QuadIndex;
using detail::QuadMask;
// Ring slots of four lines.
using QuadSlot = std::uint32_t __attribute__((vector_size(16)));

// The per-sample and the block path form the read position in two orders
// that may differ in the last bit; each path keeps its own order so that its
// output never changes.
enum class ReadOrder
{
    offsetFirst, // writeIndex - ((m len) depth + len)
    lengthFirst  // (writeIndex - len) - (m len) depth
};

// Stores the pair's new values at slot `w`.
inline void writePair(DrevaniState &state, int first, std::int32_t w, Lanes v) noexcept
{
    const detail::FloatPair stored = detail::narrow(v);
    state.delays[first].buffer[w] = stored[0];
    state.delays[first + 1].buffer[w] = stored[1];
}

inline std::int32_t nextIndex(std::int32_t i) noexcept
{
    return i + 1 == kRingSize ? 0 : i + 1;
}

// After a write to slot `w`: when that was slot 0, its mirror past the
// walked part follows, and the rings have wrapped since the last reseed.
inline void mirrorSlotZero(DrevaniState &state, std::int32_t w) noexcept
{
    if (w != 0)
        return;
    for (DrevaniDelay &line : state.delays)
        line.buffer[state.ringMask + 1] = line.buffer[0];
    state.ringFresh = false;
}

// The wet values, limited, and the mix of a processed frame from its last
// stage output `x` and its sanitised inputs.
inline void finishFrame(DrevaniState &state, Lanes x, double left, double right) noexcept
{
    const Lanes wet = detail::limitLanes(x, kOutputLimit);
    state.wetLeft = wet[0];
    state.wetRight = wet[1];
    state.outLeft = state.mix * state.wetLeft + state.dryGain * left;
    state.outRight = state.mix * state.wetRight + state.dryGain * right;
    state.wetMono = (state.wetLeft + state.wetRight) * 0.5;
}

// Every value a ring holds is limited to +-16 (stage contents and wet
// outputs alike), so a read never exceeds 16 in magnitude, and with inputs
// below this bound no value on the way through the stages (at most input +
// 7 x 16) can come near the validity limit: the validity checks there could
// change nothing and are left out.
constexpr double kBoundedInput = 1e9;

// Steps before any processing: sanitising, the energy test and the idle
// decision. Returns false when the frame is skipped.
inline void sanitise(double &left, double &right) noexcept
{
    // |v| < limit is the validity test: NaN fails it as well.
    left = std::fabs(left) < kValidLimit ? left : 0.0;
    right = std::fabs(right) < kValidLimit ? right : left;
}

inline bool wakeFor(DrevaniState &state, double &left, double &right) noexcept
{
    sanitise(left, right);
    // Magnitudes, so that a side signal (right = -left) still counts. Adding
    // a magnitude never lowers a rounded sum and the held values are never
    // NaN, so once the inputs alone reach the threshold the whole sum does:
    // the rest of it is only needed for quiet input.
    const double inputEnergy = std::fabs(left) + std::fabs(right);
    if (inputEnergy >= kSilenceThreshold ||
        inputEnergy + std::fabs(state.wetLeft) + std::fabs(state.wetRight) +
                std::fabs(state.outLeft) + std::fabs(state.outRight) + std::fabs(state.wetMono) >=
            kSilenceThreshold)
    {
        // The silence count restarts: adding the frame's time first would
        // change nothing.
        state.idle.store(false, std::memory_order_relaxed);
        state.silenceTime = 0.0;
        return true;
    }
    state.silenceTime = state.silenceTime + state.inverseSampleRate;
    if (state.silenceTime > state.idleHoldTime)
    {
        state.idle.store(true, std::memory_order_relaxed);
        return false;
    }
    return !state.idle.load(std::memory_order_relaxed);
}

} // namespace

// The kernel as the baseline instruction set runs it.
namespace baseline
{
namespace
{
#define KESTDSP_WIDE_KERNEL 0
#include "kestdsp/reverb/drevani-frame.inl"
#undef KESTDSP_WIDE_KERNEL
} // namespace
} // namespace baseline

// The same kernel with AVX2 where the processor has it: the same operations
// in the same order, so the same bits, in fewer instructions. Clang and
// other targets keep the baseline kernel.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KESTDSP_HAS_WIDE_PATH 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide
{
namespace
{
#define KESTDSP_WIDE_KERNEL 1
#include "kestdsp/reverb/drevani-frame.inl"
#undef KESTDSP_WIDE_KERNEL
} // namespace
} // namespace wide
#pragma GCC pop_options
#else
#define KESTDSP_HAS_WIDE_PATH 0
#endif

namespace
{

bool wideAvailable() noexcept
{
#if KESTDSP_HAS_WIDE_PATH
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Read on every processed frame, written only by useWideVectors.
std::atomic<bool> wideVectors{wideAvailable()};

template <ReadOrder order, bool fresh>
inline void dispatchFrame(DrevaniState &state, double left, double right) noexcept
{
#if KESTDSP_HAS_WIDE_PATH
    if (wideVectors.load(std::memory_order_relaxed))
    {
        wide::runFrame<order, fresh>(state, left, right);
        return;
    }
#endif
    baseline::runFrame<order, fresh>(state, left, right);
}

inline void dispatchPair(DrevaniState &state, Lanes input0, Lanes input1, Lanes (&x)[2]) noexcept
{
#if KESTDSP_HAS_WIDE_PATH
    if (wideVectors.load(std::memory_order_relaxed))
    {
        wide::runFramePair<ReadOrder::offsetFirst>(state, input0, input1, x);
        return;
    }
#endif
    baseline::runFramePair<ReadOrder::offsetFirst>(state, input0, input1, x);
}

// The next two frames are both processed whatever their inputs: the
// instance is awake and two more frames of silence cannot reach the hold
// time; and the pair kernel may run them: the smoothing has settled (so the
// hold time stays) and the rings have wrapped since the last reseed.
inline bool pairable(const DrevaniState &state) noexcept
{
    return state.smoothingSettled && !state.ringFresh &&
           !state.idle.load(std::memory_order_relaxed) &&
           (state.silenceTime + state.inverseSampleRate) + state.inverseSampleRate <=
               state.idleHoldTime;
}

template <ReadOrder order>
inline void dispatchFrame(DrevaniState &state, double left, double right) noexcept
{
    if (state.ringFresh) [[unlikely]]
        dispatchFrame<order, true>(state, left, right);
    else
        dispatchFrame<order, false>(state, left, right);
}

} // namespace

bool detail::useWideVectors(bool wanted) noexcept
{
    const bool use = wanted && wideAvailable();
    wideVectors.store(use, std::memory_order_relaxed);
    return use;
}

void processFrame(DrevaniState &state, double inputLeft, double inputRight) noexcept
{
    double left = inputLeft;
    double right = inputRight;
    if (wakeFor(state, left, right))
        dispatchFrame<ReadOrder::offsetFirst>(state, left, right);
}

void processFrames(DrevaniState &state, const double *inputLeft, const double *inputRight,
                   double *outputLeft, double *outputRight, int frames) noexcept
{
    int t = 0;
    while (t < frames)
    {
        double left = inputLeft[t];
        double right = inputRight[t];
        if (t + 1 < frames && pairable(state))
        {
            double nextLeft = inputLeft[t + 1];
            double nextRight = inputRight[t + 1];
            sanitise(nextLeft, nextRight);
            wakeFor(state, left, right);
            const bool bounded =
                std::fabs(left) < kBoundedInput && std::fabs(right) < kBoundedInput &&
                std::fabs(nextLeft) < kBoundedInput && std::fabs(nextRight) < kBoundedInput;
            if (bounded) [[likely]]
            {
                Lanes x[2];
                dispatchPair(state, Lanes{left, right}, Lanes{nextLeft, nextRight}, x);
                finishFrame(state, x[0], left, right);
                outputLeft[t] = state.outLeft;
                outputRight[t] = state.outRight;
                // The second frame's energy test sees the first one's outputs.
                wakeFor(state, nextLeft, nextRight);
                finishFrame(state, x[1], nextLeft, nextRight);
                outputLeft[t + 1] = state.outLeft;
                outputRight[t + 1] = state.outRight;
                t += 2;
                continue;
            }
            dispatchFrame<ReadOrder::offsetFirst>(state, left, right);
        }
        else if (wakeFor(state, left, right))
            dispatchFrame<ReadOrder::offsetFirst>(state, left, right);
        outputLeft[t] = state.outLeft;
        outputRight[t] = state.outRight;
        ++t;
    }
}

void processBlock(DrevaniState &state, int frames) noexcept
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
            dispatchFrame<ReadOrder::lengthFirst>(state, left, right);
        state.blockOutputLeft[t] = state.outLeft;
        state.blockOutputRight[t] = state.outRight;
        ++t;
    }
}

} // namespace kestdsp::reverb
