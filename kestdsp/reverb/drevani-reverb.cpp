#include "kestdsp/reverb/drevani-reverb.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-modulation.h"
#include "kestdsp/reverb/drevani-process.h"
#include "kestdsp/reverb/drevani-reset.h"
#include "kestdsp/reverb/drevani-state.h"

namespace
{

using namespace kestdsp::reverb;

constexpr int kPoolSize = 4;
constexpr int kInterfaceVersion = 8;
// Smaller parameter changes are ignored so that host float jitter never
// counts as an edit.
constexpr double kParameterEpsilon = 1e-7;
// 1/14, the width of one line's share of the display.
constexpr double kDisplayShare = 0.07142857142857142;

// The pool: static, zero at program start, never allocated.
DrevaniState states[kPoolSize];

// Creating never waits for another thread, nor makes the audio thread wait.
static_assert(std::atomic<bool>::is_always_lock_free);

// The caller owns the handle: it claimed the slot itself or was handed the
// handle by its claimer, so the flag only tells a valid handle from one it
// destroyed, and needs no ordering.
DrevaniState *stateFor(int handle) noexcept
{
    if (handle < 1 || handle > kPoolSize)
        return nullptr;
    DrevaniState &state = states[handle - 1];
    return state.active.load(std::memory_order_relaxed) ? &state : nullptr;
}

// Limits v to 0..maximum and stores it when it moved by the epsilon or more;
// a value that is not a number leaves the target as it was. True when stored.
bool takeTarget(double &target, double v, double maximum) noexcept
{
    if (std::isnan(v))
        return false;
    const double limited = v < 0.0 ? 0.0 : (v < maximum ? v : maximum);
    if (!(std::fabs(limited - target) >= kParameterEpsilon))
        return false;
    target = limited;
    return true;
}

// Rounds half up and saturates at the int32 range, so that no seed argument
// reaches an undefined conversion.
bool seedFromArgument(double seed, std::int32_t &out) noexcept
{
    if (std::isnan(seed))
        return false;
    const double shifted = seed + 0.5;
    if (shifted >= 2147483647.0)
        out = INT32_MAX;
    else if (shifted <= -2147483648.0)
        out = INT32_MIN;
    else
        out = static_cast<std::int32_t>(shifted);
    return true;
}

// Both samples are +0 or -0: their bits are zero but for the signs.
bool silent(double left, double right) noexcept
{
    return ((std::bit_cast<std::uint64_t>(left) | std::bit_cast<std::uint64_t>(right)) << 1) == 0;
}

double clampUnit(double v) noexcept
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

} // namespace

extern "C"
{

    int kestdsp_drevani_reverb_create(double sampleRate)
    {
        for (int slot = 0; slot < kPoolSize; ++slot)
        {
            // Of the threads creating at once, one wins each free slot, and
            // only the winner resets it. Acquire pairs with destroy's release:
            // the last owner's writes are over before the reset overwrites them.
            bool inUse = false;
            if (states[slot].active.compare_exchange_strong(inUse, true, std::memory_order_acquire,
                                                            std::memory_order_relaxed))
            {
                resetState(states[slot], sampleRate);
                return slot + 1;
            }
        }
        return 0;
    }

    void kestdsp_drevani_reverb_destroy(int handle)
    {
        // Last: from here another thread may claim the slot.
        if (DrevaniState *state = stateFor(handle))
            state->active.store(false, std::memory_order_release);
    }

    void kestdsp_drevani_reverb_reset(int handle, double sampleRate)
    {
        if (DrevaniState *state = stateFor(handle))
            resetState(*state, sampleRate);
    }

    void kestdsp_drevani_reverb_set_params(int handle, double mix, double diffusionSize,
                                           double diffusionAmount, double delaySize, double recycle,
                                           double lfoAmplitude, double lfoBaseSpeed,
                                           double lfoVariation, double seed, double lfoStyle)
    {
        DrevaniState *state = stateFor(handle);
        if (!state)
            return;
        takeTarget(state->mix, mix, 1.0);
        takeTarget(state->recycle, recycle, 0.98);
        takeTarget(state->diffusionAmount, diffusionAmount, 0.98);
        refreshDerivedGains(*state);
        // A moved geometry target restarts the smoothing test.
        bool glide = takeTarget(state->diffusionSize, diffusionSize, 1.0);
        glide = takeTarget(state->delaySize, delaySize, 1.0) || glide;
        glide = takeTarget(state->lfoAmplitude, lfoAmplitude, 1.0) || glide;
        glide = takeTarget(state->lfoBaseSpeed, lfoBaseSpeed, 1.0) || glide;
        glide = takeTarget(state->lfoVariation, lfoVariation, 1.0) || glide;
        if (glide)
            state->smoothingSettled = false;
        if (!std::isnan(lfoStyle))
            state->lfoStyle = lfoStyle >= 0.5 ? 1u : 0u;
        std::int32_t newSeed = 0;
        if (seedFromArgument(seed, newSeed) && newSeed != state->seed)
        {
            reseedDelays(*state, newSeed);
            applyDelayGeometry(*state);
        }
    }

    void kestdsp_drevani_reverb_process(int handle, double inputLeft, double inputRight)
    {
        // An idle instance fed silence stays idle and holds its outputs (its
        // silence count no longer matters, as any wake restarts it), and a slot
        // not in use does nothing either: so this test needs neither the handle's
        // `active` flag nor more than the state's first cache line, and its
        // return is laid out straight on.
        const auto slot = static_cast<unsigned>(handle) - 1u;
        if (slot < kPoolSize) [[likely]]
        {
            DrevaniState &state = states[slot];
            // Both tests without a branch between them.
            const int hold = static_cast<int>(silent(inputLeft, inputRight)) &
                             static_cast<int>(state.idle.load(std::memory_order_relaxed));
            if (__builtin_expect(hold, 1))
                return;
            if (state.active.load(std::memory_order_relaxed))
                processFrame(state, inputLeft, inputRight);
        }
    }

    void kestdsp_drevani_reverb_process_frames(int handle, const double *inputLeft,
                                               const double *inputRight, double *outputLeft,
                                               double *outputRight, int frames)
    {
        DrevaniState *state = stateFor(handle);
        if (!state || !inputLeft || !inputRight || !outputLeft || !outputRight)
            return;
        processFrames(*state, inputLeft, inputRight, outputLeft, outputRight, frames);
    }

    void kestdsp_drevani_reverb_process_block(int handle, int frames)
    {
        if (DrevaniState *state = stateFor(handle))
            processBlock(*state, frames);
    }

    double kestdsp_drevani_reverb_left(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state ? state->outLeft : 0.0;
    }

    double kestdsp_drevani_reverb_right(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state ? state->outRight : 0.0;
    }

    double kestdsp_drevani_reverb_wet(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state ? state->wetMono : 0.0;
    }

    double kestdsp_drevani_reverb_wet_left(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state ? state->wetLeft : 0.0;
    }

    double kestdsp_drevani_reverb_wet_right(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state ? state->wetRight : 0.0;
    }

    int kestdsp_drevani_reverb_is_idle(int handle)
    {
        const DrevaniState *state = stateFor(handle);
        return state && state->idle.load(std::memory_order_relaxed) ? 1 : 0;
    }

    void kestdsp_drevani_reverb_delay_times(int handle, float *out)
    {
        if (!out)
            return;
        const DrevaniState *state = stateFor(handle);
        for (int k = 0; k < kLineCount; ++k)
        {
            if (!state)
            {
                out[k] = 0.0f;
                continue;
            }
            const double m = clampUnit(lineShape(*state, k));
            const double a = clampUnit(state->lineDepth / kDepthScale);
            out[k] = static_cast<float>(((k + 0.5) + (m - 0.5) * a) * kDisplayShare);
        }
    }

    double *kestdsp_drevani_reverb_block_input_left_ptr(int handle)
    {
        DrevaniState *state = stateFor(handle);
        return state ? state->blockInputLeft : nullptr;
    }

    double *kestdsp_drevani_reverb_block_input_right_ptr(int handle)
    {
        DrevaniState *state = stateFor(handle);
        return state ? state->blockInputRight : nullptr;
    }

    double *kestdsp_drevani_reverb_block_output_left_ptr(int handle)
    {
        DrevaniState *state = stateFor(handle);
        return state ? state->blockOutputLeft : nullptr;
    }

    double *kestdsp_drevani_reverb_block_output_right_ptr(int handle)
    {
        DrevaniState *state = stateFor(handle);
        return state ? state->blockOutputRight : nullptr;
    }

    int kestdsp_drevani_reverb_max_block_frames()
    {
        return kMaxBlockFrames;
    }

    int kestdsp_drevani_reverb_version()
    {
        return kInterfaceVersion;
    }

} // extern "C"
