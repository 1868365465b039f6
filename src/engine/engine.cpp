#include "engine/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "kestdsp/reverb/drevani-reverb.h"
#include "engine/patch-name-pool.h"

// Lifecycle, the reverb and block processing. The message protocol is in
// engine-protocol.cpp, the parameter ramps in engine-smoothing.cpp.

namespace kestrivale::drevani
{

namespace
{
// 64/48000 s (the double nearest 1/750) of host automation ramp, counted in
// 8-sample blocks.
constexpr double kAutomationRampSeconds = 0.0013333333333333333;
constexpr double kBlocksPerSample = 0.125;
constexpr double kConstructionSampleRate = 48000.0;
// One entry of dspParams is the engine's own output gain; the others go to
// the reverb, each at its row's argument position.
constexpr std::size_t kGainEntry = outputGainIndex();
constexpr std::size_t kReverbArgs = reverbArgCount();

// The first of `frames` frames with a sample of magnitude 1e-7 or more, or
// `frames` when none; compared in double, so a NaN sample is never loud.
// Without input (left null) nothing is loud.
std::uint32_t firstLoudFrame(const float *left, const float *right, std::uint32_t frames)
{
    if (left == nullptr)
        return frames;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        if (std::fabs(static_cast<double>(left[i])) >= Engine::kSilenceThreshold)
            return i;
        if (right != nullptr &&
            std::fabs(static_cast<double>(right[i])) >= Engine::kSilenceThreshold)
            return i;
    }
    return frames;
}
} // namespace

Engine::Engine()
{
    reverbHandle = kestdsp_drevani_reverb_create(kConstructionSampleRate);
    syncDrevaniParamsFromPatch();
}

Engine::~Engine()
{
    // Name texts still queued for this engine live in the shared pool: give
    // their slots back, or they would stay claimed for the life of the process.
    while (auto m = mainToAudio.pop())
        if (m->type == MainToAudioMsg::kSetPatchName)
            PatchNamePool::release(m->text);
    if (reverbHandle >= 1)
        kestdsp_drevani_reverb_destroy(reverbHandle);
    reverbHandle = 0;
}

bool Engine::setSampleRate(double rate)
{
    // A host that hands over no usable rate gets the rate the engine was
    // built with rather than ramps of infinite or negative length.
    if (!std::isfinite(rate) || rate <= 0.0)
        rate = kConstructionSampleRate;
    sampleRate = rate;

    auto blocks = static_cast<float>(rate * kAutomationRampSeconds * kBlocksPerSample);
    for (auto *p : patch.params)
    {
        p->lag.blocks = blocks;
        p->lag.rate = 1.f / blocks;
        restRamp(*p, p->value);
    }
    clearSmoothingList();

    if (reverbHandle < 1)
        reverbHandle = kestdsp_drevani_reverb_create(rate);
    else
        kestdsp_drevani_reverb_reset(reverbHandle, rate);
    // A new or reset instance must be told every value again.
    forgetHandedDspValues();
    syncDrevaniParamsFromPatch();

    AudioToUIMsg msg{};
    msg.type = AudioToUIMsg::kSampleRate;
    msg.value = static_cast<float>(rate);
    report(msg);
    return hasReverb();
}

bool Engine::patchValuesMoved() const noexcept
{
    // Usually nothing moved: compare all eleven at once, at fixed offsets.
    std::uint32_t moved = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < DrevaniKestParams::numEntries; ++i)
        moved |=
            std::bit_cast<std::uint32_t>(patch.drevaniNode.all[i].value.load()) ^ handedBits[i];
    return moved != 0;
}

bool Engine::dspValuesBehind() const noexcept
{
    return !dspValuesHanded || patchValuesMoved();
}

void Engine::syncDrevaniParamsFromPatch()
{
    if (dspValuesBehind())
        handChangedDspValues();
}

void Engine::handChangedDspValues()
{
    bool reverbValuesChanged = !dspValuesHanded;
    bool gainChanged = !dspValuesHanded;
    for (std::size_t i = 0; i < DrevaniKestParams::numEntries; ++i)
    {
        float v = patch.drevaniNode.all[i].value;
        auto bits = std::bit_cast<std::uint32_t>(v);
        if (dspValuesHanded && bits == handedBits[i])
            continue;
        handedBits[i] = bits;
        dspParams[i].updateValueFromMapped(static_cast<double>(v));
        if (i == kGainEntry)
            gainChanged = true;
        else
            reverbValuesChanged = true;
    }
    dspValuesHanded = true;
    if (gainChanged)
        gain = static_cast<double>(static_cast<float>(dspParams[kGainEntry].getDspDouble()));

    if (reverbHandle < 1 || !reverbValuesChanged)
        return;
    // Laid out in the reverb's argument order, which is not row order.
    std::array<double, kReverbArgs> args{};
    for (std::size_t i = 0; i < DrevaniKestParams::numEntries; ++i)
        if (kParamTable[i].reverbArg != kOutputGain)
            args[static_cast<std::size_t>(kParamTable[i].reverbArg)] = dspParams[i].getDspDouble();
    [&]<std::size_t... A>(std::index_sequence<A...>)
    {
        kestdsp_drevani_reverb_set_params(reverbHandle, args[A]...);
    }
    (std::make_index_sequence<kReverbArgs>{});
}

bool Engine::isIdle() const
{
    if (reverbHandle < 1)
        return false;
    return kestdsp_drevani_reverb_is_idle(reverbHandle) != 0;
}

[[gnu::flatten]] void Engine::beginBlock(const clap_output_events *out)
{
    // Only a block with messages, an owed refresh or ramps to move claims
    // the parameter state. While the main thread holds it (a catch-up, a
    // state save or load, microseconds long) such a block leaves ramps and
    // the ring alone and still sounds with the values the reverb already has.
    bool stateWork = paramStateWorkPending();
    bool claimed = stateWork && claimForAudio();
    if (claimed)
    {
        applyParkedAutomation();
        drainMainToAudio(out);
    }

    if (!audioRunning)
    {
        if (claimed)
            releaseFromAudio();
        blockMode = BlockMode::kMuted;
        return;
    }

    if (claimed)
    {
        advanceRamps();
        syncDrevaniParamsFromPatch();
        releaseFromAudio();
    }
    else if (!stateWork && dspValuesBehind() && claimForAudio())
    {
        // The patch moved though this block moves nothing: the main thread
        // wrote values under its claim (a load, a save ending ramps). Read
        // under the claim, a block hands the reverb all of such a write or
        // none of it; while the main thread still writes, the next block
        // tries again. Usually nothing moved, and no claim is taken.
        handChangedDspValues();
        releaseFromAudio();
    }

    heldFrames = 0;
    blockMode = (reverbHandle >= 1 && kestdsp_drevani_reverb_is_idle(reverbHandle) != 0)
                    ? BlockMode::kHeld
                    : BlockMode::kRunning;
}

[[gnu::flatten]] void Engine::processFrames(const float *const *inputs, std::uint32_t channelCount,
                                            std::uint32_t first, std::uint32_t count)
{
    if (first >= kBlockSize)
        return;
    count = std::min(count, kBlockSize - first);

    // Channel 1 counts only when given; one channel feeds both sides.
    const float *left = nullptr;
    const float *right = nullptr;
    if (inputs != nullptr && channelCount > 0 && inputs[0] != nullptr)
    {
        left = inputs[0];
        right = (channelCount >= 2 && inputs[1] != nullptr) ? inputs[1] : nullptr;
    }

    std::uint32_t done = 0;
    if (blockMode == BlockMode::kHeld)
    {
        const std::uint32_t loudAt = firstLoudFrame(left, right, count);
        std::fill(&output[0][first], &output[0][first + loudAt], 0.f);
        std::fill(&output[1][first], &output[1][first + loudAt], 0.f);
        if (loudAt == count)
        {
            // Still quiet: keep the inputs while a later slice may need them.
            if (first + count < kBlockSize)
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    float l = left != nullptr ? left[i] : 0.f;
                    heldInput[0][first + i] = l;
                    heldInput[1][first + i] = right != nullptr ? right[i] : l;
                }
            heldFrames = first + count;
        }
        else
        {
            // Woken: the held frames go in first, in order; their outputs
            // already went out as zeros.
            const int handle = reverbHandle;
            for (std::uint32_t i = 0; i < heldFrames; ++i)
                kestdsp_drevani_reverb_process(handle, static_cast<double>(heldInput[0][i]),
                                               static_cast<double>(heldInput[1][i]));
            for (std::uint32_t i = 0; i < loudAt; ++i)
                kestdsp_drevani_reverb_process(
                    handle, static_cast<double>(left[i]),
                    static_cast<double>(right != nullptr ? right[i] : left[i]));
            blockMode = BlockMode::kRunning;
            done = loudAt;
        }
    }

    if (blockMode == BlockMode::kRunning)
        runFrames(left != nullptr ? left + done : nullptr,
                  right != nullptr ? right + done : nullptr, first + done, count - done);
    else if (blockMode == BlockMode::kMuted)
    {
        std::fill(&output[0][first], &output[0][first + count], 0.f);
        std::fill(&output[1][first], &output[1][first + count], 0.f);
    }

    if (first + count == kBlockSize)
        finishBlock();
}

void Engine::runFrames(const float *left, const float *right, std::uint32_t first,
                       std::uint32_t count)
{
    const std::uint32_t end = first + count;
    const double g = gain;
    const int handle = reverbHandle;
    if (handle >= 1)
    {
        // The slice in one call, so the reverb can run frames side by side.
        double inL[kBlockSize]{}, inR[kBlockSize]{}, outL[kBlockSize], outR[kBlockSize];
        for (std::uint32_t k = 0; k < count; ++k)
        {
            inL[k] = left != nullptr ? static_cast<double>(left[k]) : 0.0;
            inR[k] = right != nullptr ? static_cast<double>(right[k]) : inL[k];
        }
        kestdsp_drevani_reverb_process_frames(handle, inL, inR, outL, outR,
                                              static_cast<int>(count));
        for (std::uint32_t i = first, k = 0; i < end; ++i, ++k)
        {
            output[0][i] = static_cast<float>(outL[k] * g);
            output[1][i] = static_cast<float>(outR[k] * g);
        }
        return;
    }
    for (std::uint32_t i = first, k = 0; i < end; ++i, ++k)
    {
        double inL = left != nullptr ? static_cast<double>(left[k]) : 0.0;
        double inR = right != nullptr ? static_cast<double>(right[k]) : inL;
        output[0][i] = static_cast<float>(inL * g);
        output[1][i] = static_cast<float>(inR * g);
    }
}

void Engine::finishBlock()
{
    // Only a block that ran counts towards the delay-time reports.
    if (blockMode != BlockMode::kRunning || !sendDelayTimes)
        return;
    auto before = delayTimeBlockCounter++;
    // Reports share the editor's ring with the claim holder: while the main
    // thread holds the claim, the report waits for the next block.
    if (before >= kDelayTimeReportBlocks - 1 && claimForAudio())
    {
        AudioToUIMsg msg{};
        msg.type = AudioToUIMsg::kDelayTimes;
        if (reverbHandle >= 1)
            kestdsp_drevani_reverb_delay_times(reverbHandle, msg.delayTimes);
        report(msg);
        releaseFromAudio();
        delayTimeBlockCounter = 0;
    }
}

// Flattened, as are beginBlock and processFrames: the block's steps are
// separate functions for the slices' sake, yet as calls they cost a silent
// block about a quarter more instructions.
[[gnu::flatten]] void Engine::process(const clap_output_events *out, const float *const *inputs,
                                      std::uint32_t channelCount, std::uint32_t frames)
{
    beginBlock(out);
    bool hasInput = inputs != nullptr && channelCount > 0 && inputs[0] != nullptr && frames > 0;
    if (!hasInput || frames >= kBlockSize)
    {
        processFrames(hasInput ? inputs : nullptr, hasInput ? channelCount : 0, 0, kBlockSize);
        return;
    }

    // Fewer valid frames than a block: the rest of it is silence.
    float padded[2][kBlockSize]{};
    std::copy(inputs[0], inputs[0] + frames, padded[0]);
    std::uint32_t channels = 1;
    if (channelCount >= 2 && inputs[1] != nullptr)
    {
        std::copy(inputs[1], inputs[1] + frames, padded[1]);
        channels = 2;
    }
    const float *const paddedInputs[2]{padded[0], padded[1]};
    processFrames(paddedInputs, channels, 0, kBlockSize);
}

} // namespace kestrivale::drevani
