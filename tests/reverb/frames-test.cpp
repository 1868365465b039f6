/*
 * Checks that the block call kestdsp_drevani_reverb_process_frames gives output bit for bit the
 * same as kestdsp_drevani_reverb_process called one frame at a time, on both vector paths chosen
 * by detail::useWideVectors. Each FramesCase feeds a burst followed by silence, with a NaN in one
 * right sample, split into chunks, and applies parameter changes to both handles before the chunk
 * that holds the given frame. A second test drives DrevaniState directly with delay lines one
 * sample long, and a third checks that invalid handles, null pointers and counts of zero or less
 * leave the outputs alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-process.h"
#include "kestdsp/reverb/drevani-reset.h"
#include "reverb/reverb-test-support.h"

namespace kestdsp::reverb::testing
{
namespace
{

struct FramesCase
{
    const char *name;
    double sampleRate;
    Params params;
    int frames;
    // Frames per process_frames call; the last chunk is shorter when frames is not a multiple of
    // it.
    int chunk;
    // Parameter sets applied before the chunk that holds the given frame.
    std::vector<std::pair<int, Params>> changes;
    // Passed to burstThenSilence as the input level; the huge-input case sets it to 3e12.
    double level = 0.5;
};

// Returns a copy of p with change applied, so that case tables can be built as constants from a
// base set.
Params with(Params p, void (*change)(Params &))
{
    change(p);
    return p;
}

// Runs a case through process_frames in chunks and through process frame by
// frame on a second handle; every output must carry the same bits.
void expectSameBits(const FramesCase &c)
{
    SCOPED_TRACE(c.name);
    Handle frames(c.sampleRate);
    Handle single(c.sampleRate);
    setParams(frames, c.params);
    setParams(single, c.params);
    // The first half of the frames is the burst, the second half is silence.
    std::vector<Frame> input = burstThenSilence(c.frames / 2, c.frames, c.level);
    // A NaN at frame 100 checks that both paths handle a value that is not a number in the same
    // way; every case runs at least 3000 frames, so the index exists.
    input[100].right = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> inL(c.frames), inR(c.frames), outL(c.frames), outR(c.frames);
    for (int t = 0; t < c.frames; ++t)
        inL[t] = input[t].left, inR[t] = input[t].right;
    std::size_t change = 0;
    for (int t = 0; t < c.frames; t += c.chunk)
    {
        const int n = std::min(c.chunk, c.frames - t);
        // Applies every change whose frame falls before the end of this chunk; in the glide case
        // 40000, 80000 and 120000 are all multiples of 64, so each change lands exactly on a chunk
        // start.
        while (change < c.changes.size() && c.changes[change].first < t + n)
        {
            // Both handles get the same set at the same point, so any difference can come only
            // from the block path.
            setParams(frames, c.changes[change].second);
            setParams(single, c.changes[change].second);
            ++change;
        }
        // Pointers offset by t let the block call work in place on the shared planar buffers.
        kestdsp_drevani_reverb_process_frames(frames, &inL[t], &inR[t], &outL[t], &outR[t], n);
        for (int i = t; i < t + n; ++i)
        {
            kestdsp_drevani_reverb_process(single, inL[i], inR[i]);
            const double left = kestdsp_drevani_reverb_left(single);
            const double right = kestdsp_drevani_reverb_right(single);
            // Bits are compared instead of values, so NaN outputs and the sign of zero must match
            // too.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(outL[i]), std::bit_cast<std::uint64_t>(left))
                << i;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(outR[i]), std::bit_cast<std::uint64_t>(right))
                << i;
        }
        // The idle flag must also agree after every chunk.
        ASSERT_EQ(kestdsp_drevani_reverb_is_idle(frames), kestdsp_drevani_reverb_is_idle(single))
            << t;
    }
}

TEST(ReverbFrames, SameBitsAsFrameByFrame)
{
    const Params noise = with(Params{}, [](Params &p) { p.lfoStyle = 1; });
    // Delay size, modulation and diffusion size 0: every line delays by one
    // frame plus one, so the second frame of a pair reads the first's write.
    const Params shortest =
        with(Params{}, [](Params &p)
             { p.delaySize = 0, p.lfoAmplitude = 0, p.diffusionSize = 0, p.recycle = 0.98; });
    // Large sizes, full modulation depth and a nonzero seed; this set is also the starting point
    // of the glide case.
    const Params wild = with(Params{},
                             [](Params &p)
                             {
                                 p.diffusionSize = 0.9, p.delaySize = 0.6, p.lfoAmplitude = 1.0,
                                 p.lfoBaseSpeed = 0.1;
                                 p.lfoVariation = 0.8, p.recycle = 0.9, p.diffusionAmount = 0.5,
                                 p.seed = 4242;
                             });
    const FramesCase cases[] = {
        {"defaults into idle, chunks of 8", 48000, Params{}, 150000, 8, {}},
        {"noise, odd chunks", 44100, noise, 90000, 7, {}},
        {"shortest lines", 48000, shortest, 40000, 8, {}},
        {"1 Hz", 1, wild, 3000, 8, {}},
        {"glide, style and seed changes",
         96000,
         wild,
         200000,
         64,
         {{40000, noise}, {80000, with(wild, [](Params &p) { p.seed = 5; })}, {120000, shortest}}},
        {"huge input", 48000, wild, 30000, 8, {}, 3e12},
        {"single frames", 48000, noise, 5000, 1, {}},
    };
    // Every case runs twice, once on each vector path.
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(detail::useWideVectors(wide) ? "wide vectors" : "baseline vectors");
        for (const FramesCase &c : cases)
            expectSameBits(c);
    }
    // Leaves the wide-vector path switched on for the tests that follow.
    detail::useWideVectors(true);
}

// Long lines of exactly one sample without modulation (settled values the
// interface cannot reach exactly, set here directly): the second frame of a
// pair reads the slot the first one writes, so the two must run in turn.
TEST(ReverbFrames, SecondFrameReadingTheFirstOnesWriteRunsInTurn)
{
    static DrevaniState frames, single;
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(detail::useWideVectors(wide) ? "wide vectors" : "baseline vectors");
        for (DrevaniState *state : {&frames, &single})
        {
            // Sets both target and smoothed values to zero so that no glide moves them, then
            // rebuilds the delay geometry from them.
            resetState(*state, 48000.0);
            state->delaySize = state->smoothedDelaySize = 0.0;
            state->lfoAmplitude = state->smoothedLfoAmplitude = 0.0;
            applyDelayGeometry(*state);
        }
        const std::vector<Frame> input = burstThenSilence(40000, 40000);
        double out[2][8];
        for (int t = 0; t < 40000; t += 8)
        {
            double inL[8], inR[8];
            for (int i = 0; i < 8; ++i)
                inL[i] = input[t + i].left, inR[i] = input[t + i].right;
            // Left output goes to out[0] and right output to out[1], eight frames per call.
            processFrames(frames, inL, inR, out[0], out[1], 8);
            for (int i = 0; i < 8; ++i)
            {
                processFrame(single, inL[i], inR[i]);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(out[0][i]),
                          std::bit_cast<std::uint64_t>(single.outLeft))
                    << t + i;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(out[1][i]),
                          std::bit_cast<std::uint64_t>(single.outRight))
                    << t + i;
            }
        }
    }
    // Leaves the wide-vector path switched on, as the test above does.
    detail::useWideVectors(true);
}

TEST(ReverbFrames, InvalidCallsDoNothing)
{
    Handle h;
    double in[4] = {0.5, 0.5, 0.5, 0.5};
    double out[4] = {7, 7, 7, 7};
    // Handle 0 and handle 5 are not live, since the pool hands out only 1 to 4.
    kestdsp_drevani_reverb_process_frames(0, in, in, out, out, 4);
    kestdsp_drevani_reverb_process_frames(5, in, in, out, out, 4);
    // A null input or output pointer, and a count of zero or less, also return without writing.
    kestdsp_drevani_reverb_process_frames(h, nullptr, in, out, out, 4);
    kestdsp_drevani_reverb_process_frames(h, in, in, out, nullptr, 4);
    kestdsp_drevani_reverb_process_frames(h, in, in, out, out, 0);
    kestdsp_drevani_reverb_process_frames(h, in, in, out, out, -3);
    for (double v : out)
        EXPECT_EQ(v, 7.0);
    // The live handle processed nothing, so it is still idle.
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
}

} // namespace
} // namespace kestdsp::reverb::testing
