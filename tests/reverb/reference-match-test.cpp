#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "kestdsp/reverb/drevani-process.h"
#include "reverb/reference-reverb.h"
#include "reverb/reverb-test-support.h"

namespace kestdsp::reverb::testing
{
namespace
{

// A scenario drives the library and the reference through the same calls.
struct Scenario
{
    const char *name;
    double sampleRate;
    Params params;
    int frames;
    bool block;
    // Parameter changes at given frames (applied before that frame).
    std::vector<std::pair<int, Params>> changes;
    double level = 0.5;
};

void apply(ReferenceReverb &r, const Params &p)
{
    r.setParams(p.mix, p.diffusionSize, p.diffusionAmount, p.delaySize, p.recycle, p.lfoAmplitude,
                p.lfoBaseSpeed, p.lfoVariation, p.seed, p.lfoStyle);
}

Params make(std::function<void(Params &)> change)
{
    Params p;
    change(p);
    return p;
}

std::uint64_t fnv(std::uint64_t hash, double v)
{
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Runs a scenario on both; returns the hash of the library's outputs.
std::uint64_t runBoth(const Scenario &s)
{
    static ReferenceReverb reference(48000);
    reference.reset(s.sampleRate);
    apply(reference, s.params);
    Handle h(s.sampleRate);
    setParams(h, s.params);
    const std::vector<Frame> input = burstThenSilence(s.frames / 3, s.frames, s.level);
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t change = 0;
    const int step = s.block ? 512 : 1;
    for (int t = 0; t < s.frames; t += step)
    {
        while (change < s.changes.size() && s.changes[change].first <= t)
        {
            setParams(h, s.changes[change].second);
            apply(reference, s.changes[change].second);
            ++change;
        }
        if (s.block)
        {
            double *inL = kestdsp_drevani_reverb_block_input_left_ptr(h);
            double *inR = kestdsp_drevani_reverb_block_input_right_ptr(h);
            for (int i = 0; i < step; ++i)
                inL[i] = input[t + i].left, inR[i] = input[t + i].right;
            kestdsp_drevani_reverb_process_block(h, step);
        }
        for (int i = 0; i < step; ++i)
        {
            const Frame &f = input[t + i];
            double left, right;
            if (s.block)
            {
                reference.processBlockFrame(f.left, f.right);
                left = kestdsp_drevani_reverb_block_output_left_ptr(h)[i];
                right = kestdsp_drevani_reverb_block_output_right_ptr(h)[i];
            }
            else
            {
                reference.process(f.left, f.right);
                kestdsp_drevani_reverb_process(h, f.left, f.right);
                left = kestdsp_drevani_reverb_left(h);
                right = kestdsp_drevani_reverb_right(h);
            }
            EXPECT_EQ(left, reference.left()) << t + i;
            EXPECT_EQ(right, reference.right()) << t + i;
            // The library has run the whole block already: its flag is the last frame's.
            const bool idleComparable = !s.block || i == step - 1;
            const bool idleMatches =
                !idleComparable || (kestdsp_drevani_reverb_is_idle(h) == 1) == reference.idle();
            EXPECT_TRUE(idleMatches) << t + i;
            if (left != reference.left() || right != reference.right() || !idleMatches)
                return 0;
            hash = fnv(fnv(hash, left), right);
        }
    }
    return hash;
}

TEST(ReverbReference, MatchesThePlainComputationBitForBit)
{
    const Params noise = make([](Params &p) { p.lfoStyle = 1; });
    const Params wild = make(
        [](Params &p)
        {
            p.diffusionSize = 0.9, p.delaySize = 0.6, p.lfoAmplitude = 1.0, p.lfoBaseSpeed = 0.1;
            p.lfoVariation = 0.8, p.recycle = 0.9, p.diffusionAmount = 0.5, p.seed = 4242;
        });
    const Params wildNoise = make([&](Params &p) { p = wild, p.lfoStyle = 1; });
    const Scenario scenarios[] = {
        {"defaults parabolic", 48000, Params{}, 96000, false, {}},
        {"defaults noise", 48000, noise, 96000, false, {}},
        {"wild parabolic 96k", 96000, wild, 60000, false, {}},
        {"wild noise 44.1k", 44100, wildNoise, 60000, false, {}},
        {"noise block", 48000, noise, 48128, true, {}},
        {"parabolic block 1 Hz", 1, wild, 2048, true, {}},
        {"changes mid-stream",
         48000,
         Params{},
         144000,
         false,
         {{20000, wildNoise},
          {40000, noise},
          {60000, make([](Params &p) { p.seed = 99; })},
          {80000, make([](Params &p) { p.seed = 16777215, p.lfoStyle = 1; })}}},
        {"seed change while ringing 192k",
         192000,
         wild,
         120000,
         false,
         {{30000, make([&](Params &p) { p = wild, p.seed = 7; })}}},
        // Whole modulation cycles pass in the parabolic style, which keeps
        // only the whole cycle current; the noise style then needs all octaves.
        {"noise after parabolic cycles",
         48000,
         make([](Params &p) { p.lfoBaseSpeed = 1.0; }),
         72000,
         false,
         {{60000, make([](Params &p) { p.lfoBaseSpeed = 1.0, p.lfoStyle = 1; })}}},
        // Levels around and beyond the validity limit run the checked stages.
        {"huge input", 48000, Params{}, 30000, false, {}, 4e11},
        {"huge input block", 48000, wild, 12288, true, {}, 3e12},
    };
    // The baseline vector code and the wider one where the processor has it.
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(detail::useWideVectors(wide) ? "wide vectors" : "baseline vectors");
        for (const Scenario &s : scenarios)
        {
            SCOPED_TRACE(s.name);
            runBoth(s);
        }
    }
    detail::useWideVectors(true);
}

// The rings walk only a power of two of slots at a rate, while read
// positions are formed in the full one-second ring: past its first wrap
// after a reseed, each kind of wrap has happened a few times.
TEST(ReverbReference, MatchesPastAFullRingOfFrames)
{
    Params noise;
    noise.lfoStyle = 1;
    const Scenario s{"past a full ring", 22050, noise, 600000, false, {}};
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(detail::useWideVectors(wide) ? "wide vectors" : "baseline vectors");
        runBoth(s);
    }
    detail::useWideVectors(true);
}

// Pinned from the plain build: guards the reference and the library
// against changing together.
TEST(ReverbReference, LongRenderHashIsPinned)
{
    const Scenario s{"pinned",
                     48000,
                     Params{},
                     96000,
                     false,
                     {{30000, make([](Params &p) { p.lfoStyle = 1, p.lfoAmplitude = 0.5; })},
                      {60000, make([](Params &p) { p.seed = 3, p.diffusionSize = 0.8; })}}};
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(detail::useWideVectors(wide) ? "wide vectors" : "baseline vectors");
        EXPECT_EQ(runBoth(s), 14026983305055970712ull);
    }
    detail::useWideVectors(true);
}

} // namespace
} // namespace kestdsp::reverb::testing
