#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "kestdsp/reverb/drevani-reverb.h"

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

// Compared in double, so a NaN sample is never loud.
bool blockIsLoud(const float *left, const float *right, std::uint32_t frames)
{
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        if (std::fabs(static_cast<double>(left[i])) >= Engine::kSilenceThreshold)
            return true;
        if (right != nullptr && std::fabs(static_cast<double>(right[i])) >= Engine::kSilenceThreshold)
            return true;
    }
    return false;
}
} // namespace

Engine::Engine()
{
    reverbHandle = kestdsp_drevani_reverb_create(kConstructionSampleRate);
    syncDrevaniParamsFromPatch();
}

Engine::~Engine()
{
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
        float v = p->value;
        p->lag.current = v;
        p->lag.target = v;
        p->lag.step = 0.f;
        p->lag.active = false;
    }
    clearSmoothingList();

    if (reverbHandle < 1)
        reverbHandle = kestdsp_drevani_reverb_create(rate);
    else
        kestdsp_drevani_reverb_reset(reverbHandle, rate);
    syncDrevaniParamsFromPatch();

    AudioToUIMsg msg{};
    msg.type = AudioToUIMsg::kSampleRate;
    msg.value = static_cast<float>(rate);
    report(msg);
    return hasReverb();
}

void Engine::syncDrevaniParamsFromPatch()
{
    auto node = patch.drevaniNode.params();
    for (std::size_t i = 0; i < node.size(); ++i)
        dspParams[i].updateValueFromMapped(static_cast<double>(static_cast<float>(node[i]->value)));
    if (reverbHandle < 1)
        return;
    auto d = [this](std::size_t i) { return dspParams[i].getDspDouble(); };
    // The reverb takes the seed (entry 9) before the style (entry 8); the
    // amplitude (entry 10) is the engine's own output gain.
    kestdsp_drevani_reverb_set_params(reverbHandle, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7), d(9),
                                      d(8));
}

bool Engine::isIdle() const
{
    if (reverbHandle < 1)
        return false;
    return kestdsp_drevani_reverb_is_idle(reverbHandle) != 0;
}

void Engine::process(const clap_output_events *out, const float *const *inputs, std::uint32_t channelCount,
                     std::uint32_t frames)
{
    // While the main thread holds the parameter state (a state save's
    // fallback, microseconds long) this block leaves ramps and the ring alone
    // and still sounds with the values the reverb already has.
    bool claimed = claimForAudio();
    if (claimed)
    {
        applyDeferredAutomation();
        drainMainToAudio(out);
    }

    if (!audioRunning)
    {
        if (claimed)
            releaseFromAudio();
        std::fill(&output[0][0], &output[0][0] + 2 * kBlockSize, 0.f);
        return;
    }

    if (claimed)
    {
        advanceRamps();
        syncDrevaniParamsFromPatch();
        releaseFromAudio();
    }

    auto gain = static_cast<double>(static_cast<float>(dspParams.amplitude.getDspDouble()));

    std::uint32_t valid = std::min(frames, kBlockSize);
    const float *left = nullptr;
    const float *right = nullptr;
    if (inputs != nullptr && channelCount > 0 && inputs[0] != nullptr && valid > 0)
    {
        left = inputs[0];
        right = (channelCount >= 2 && inputs[1] != nullptr) ? inputs[1] : nullptr;
    }
    else
    {
        valid = 0;
    }

    bool loud = blockIsLoud(left, right, valid);
    if (reverbHandle >= 1 && !loud && kestdsp_drevani_reverb_is_idle(reverbHandle) != 0)
    {
        std::fill(&output[0][0], &output[0][0] + 2 * kBlockSize, 0.f);
        return;
    }

    for (std::uint32_t i = 0; i < kBlockSize; ++i)
    {
        double inL = 0.0, inR = 0.0;
        if (i < valid)
        {
            inL = static_cast<double>(left[i]);
            inR = right != nullptr ? static_cast<double>(right[i]) : inL;
        }
        if (reverbHandle >= 1)
        {
            kestdsp_drevani_reverb_process(reverbHandle, inL, inR);
            output[0][i] = static_cast<float>(kestdsp_drevani_reverb_left(reverbHandle) * gain);
            output[1][i] = static_cast<float>(kestdsp_drevani_reverb_right(reverbHandle) * gain);
        }
        else
        {
            output[0][i] = static_cast<float>(inL * gain);
            output[1][i] = static_cast<float>(inR * gain);
        }
    }

    if (sendDelayTimes)
    {
        auto before = delayTimeBlockCounter++;
        if (before >= kDelayTimeReportBlocks - 1)
        {
            AudioToUIMsg msg{};
            msg.type = AudioToUIMsg::kDelayTimes;
            if (reverbHandle >= 1)
                kestdsp_drevani_reverb_delay_times(reverbHandle, msg.delayTimes);
            report(msg);
            delayTimeBlockCounter = 0;
        }
    }
}

} // namespace kestrivale::drevani
