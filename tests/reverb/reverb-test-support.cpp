/*
 * Thin helpers over the library's handle API: one passes a Params field by field, one builds a
 * reproducible test signal, and one runs a signal through a handle and collects its outputs.
 */
#include "reverb/reverb-test-support.h"

#include <cstdint>

namespace kestdsp::reverb::testing
{

void setParams(int handle, const Params &p)
{
    kestdsp_drevani_reverb_set_params(handle, p.mix, p.diffusionSize, p.diffusionAmount,
                                      p.delaySize, p.recycle, p.lfoAmplitude, p.lfoBaseSpeed,
                                      p.lfoVariation, p.seed, p.lfoStyle);
}

std::vector<Frame> burstThenSilence(int burst, int total, double level)
{
    std::vector<Frame> frames(static_cast<std::size_t>(total), Frame{0.0, 0.0});
    std::uint32_t state = 12345u;
    auto next = [&state, level]
    {
        // Linear congruential step; unsigned arithmetic wraps modulo 2^32, and the fixed start
        // state gives the same signal on every run.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 lie in [0, 1), mapped to [-level, level); for example, 8388608
        // gives 0.5, which maps to 0.
        return (static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0) * level;
    };
    // A burst longer than total is cut short, and frames after the burst stay zero.
    for (int t = 0; t < burst && t < total; ++t)
        frames[static_cast<std::size_t>(t)] = {next(), next()};
    return frames;
}

std::vector<Frame> render(int handle, const std::vector<Frame> &input)
{
    std::vector<Frame> out;
    out.reserve(input.size());
    for (const Frame &f : input)
    {
        kestdsp_drevani_reverb_process(handle, f.left, f.right);
        // Outputs are read after each process call, so output i answers input i.
        out.push_back({kestdsp_drevani_reverb_left(handle), kestdsp_drevani_reverb_right(handle)});
    }
    return out;
}

} // namespace kestdsp::reverb::testing
