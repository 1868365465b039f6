// How host calls of any length meet the engine's 8-frame grid, with engines
// that record what they are given.

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "testhost/input-event-list.h"

#include "src/clap/block-feeder.h"

namespace
{
using kestrivale::drevani::clapimpl::BlockFeeder;
using kestrivale::drevani::testhost::InputEventList;

// A stateful stand-in for the reverb: every output depends on all input
// before it and on the block it was computed in, so a lost, repeated or
// padded frame, or a block start in the wrong place, changes what follows.
struct RecordingEngine
{
    // One 8-frame block per channel, written at slot first + i by runFrame.
    float output[2][8]{};
    std::vector<float> consumed;          // every frame the "reverb" ran, in order
    std::vector<std::size_t> blockStarts; // consumed.size() at each block start
    std::vector<std::size_t> eventsHandledAt;
    // Halved each frame before the new input is added, so every output carries all earlier input:
    // from 0, left 1 and right 1 give 1.25, then a silent frame gives 0.625.
    double state{0.0};

    void runFrame(const float *const *inputs, uint32_t channelCount, uint32_t i, uint32_t slot)
    {
        // No channels or a null pointer reads as silence; a missing right channel repeats the
        // left, and only the left is recorded in consumed.
        const float left = channelCount > 0 && inputs[0] ? inputs[0][i] : 0.f;
        const float right = channelCount > 1 && inputs[1] ? inputs[1][i] : left;
        state = state * 0.5 + left + 0.25 * right;
        consumed.push_back(left);
        output[0][slot] = static_cast<float>(state);
        // The right output adds the count of blocks begun so far, so a block start on another
        // frame changes every right sample after it.
        output[1][slot] = static_cast<float>(state + static_cast<double>(blockStarts.size()));
    }

    // Records how many frames had run when each block began; the tests compare these positions
    // with a reference run.
    void beginBlock(const clap_output_events *) { blockStarts.push_back(consumed.size()); }
    // The input index restarts at 0 for each call here while the output slot starts at first.
    void processFrames(const float *const *inputs, uint32_t channelCount, uint32_t first,
                       uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            runFrame(inputs, channelCount, i, first + i);
    }
};

// Fails the build if RecordingEngine stops meeting the feeder's SplitBlockEngine requirements.
static_assert(kestrivale::drevani::clapimpl::SplitBlockEngine<RecordingEngine>);

struct Rendered
{
    std::vector<float> left, right;
};

// Feeds the whole input through one BlockFeeder in calls whose sizes cycle through calls, the last
// cut to what remains: 20 frames with {7} run as 7, 7 and 6. Both input channels point at the same
// data.
Rendered render(RecordingEngine &engine, const std::vector<float> &input,
                const std::vector<uint32_t> &calls)
{
    BlockFeeder feeder;
    InputEventList none;
    Rendered r;
    r.left.resize(input.size());
    r.right.resize(input.size());
    std::size_t pos = 0;
    for (std::size_t c = 0; pos < input.size(); ++c)
    {
        // A zero in calls makes a zero-frame call; pos stays put and the loop moves on to the next
        // size.
        const uint32_t n =
            std::min<uint32_t>(calls[c % calls.size()], static_cast<uint32_t>(input.size() - pos));
        const float *in[2]{input.data() + pos, input.data() + pos};
        feeder.run(engine, none.clap(), nullptr, in, 2, r.left.data() + pos, r.right.data() + pos,
                   n, [](const clap_event_header *) {});
        pos += n;
    }
    return r;
}

std::vector<float> noise(std::size_t frames)
{
    // A fixed seed, so the reference run and every plan see the same samples.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.f, 1.f);
    std::vector<float> v(frames);
    for (auto &x : v)
        x = d(rng);
    return v;
}

std::vector<uint32_t> randomSizes(uint32_t seed)
{
    std::mt19937 rng(seed);
    // Sixty-four sizes from 1 to 2048, cycled by render.
    std::uniform_int_distribution<uint32_t> d(1, 2048);
    std::vector<uint32_t> v(64);
    for (auto &x : v)
        x = d(rng);
    return v;
}

TEST(BlockFeeder, AnyCallSizeGivesTheOutputOfWholeBlocksAndRunsEachFrameOnce)
{
    // 20011 is 2501 blocks of 8 plus 3, so the last call ends inside a block.
    const auto input = noise(20011);
    RecordingEngine reference;
    // Calls of 64 are whole blocks, which makes this the reference output and grid.
    const auto expected = render(reference, input, {64});
    ASSERT_EQ(reference.consumed, input);

    // Sizes below, at and above 8, a prime, zero-frame calls and random mixes.
    const std::vector<std::vector<uint32_t>> plans{
        {1},           {7}, {8}, {17}, {100}, {512}, {2027}, {3, 0, 5, 0, 13}, randomSizes(1),
        randomSizes(2)};
    for (const auto &plan : plans)
    {
        RecordingEngine engine;
        const auto got = render(engine, input, plan);
        EXPECT_EQ(got.left, expected.left) << "first call size " << plan[0];
        EXPECT_EQ(got.right, expected.right) << "first call size " << plan[0];
        EXPECT_EQ(engine.consumed, input) << "first call size " << plan[0];
        EXPECT_EQ(engine.blockStarts, reference.blockStarts) << "first call size " << plan[0];
    }
}

TEST(BlockFeeder, EventsLandOnTheFirstBlockStartAtOrAfterTheirTime)
{
    struct Case
    {
        uint32_t leadIn; // frames run before the call, to move the grid
        uint32_t frames;
        std::vector<uint32_t> times;
        std::vector<std::size_t> handledAtFrame; // frames consumed when handled
    };
    // With no lead-in, times 0, 3, 8 and 63 land at block starts 0, 8, 8 and 64. After a 5-frame
    // lead-in, the next start is 3 frames into the call, so times 0, 2 and 3 all land at frame 8.
    const std::vector<Case> cases{
        {0, 64, {0, 3, 8, 63}, {0, 8, 8, 64}},
        {0, 0, {0, 5}, {0, 0}},        // a zero-frame call still takes every event
        {0, 10, {9, 20}, {10, 10}},    // after the last block start: at the end
        {5, 16, {0, 2, 3}, {8, 8, 8}}, // the grid continues from the earlier call
    };
    for (const auto &c : cases)
    {
        RecordingEngine engine;
        BlockFeeder feeder;
        const auto input = noise(c.leadIn + c.frames);
        // The extra frame keeps the buffer non-empty when both counts are zero, so data() is a
        // real pointer.
        std::vector<float> out(input.size() + 1);
        InputEventList none, events;
        for (auto t : c.times)
            events.addParamValue(t, 500, 0.5);
        const float *lead[1]{input.data()};
        // The lead-in call carries no events and only moves the grid; left and right share one
        // scratch buffer.
        feeder.run(engine, none.clap(), nullptr, lead, 1, out.data(), out.data(), c.leadIn,
                   [](const clap_event_header *) {});
        const float *in[1]{input.data() + c.leadIn};
        feeder.run(engine, events.clap(), nullptr, in, 1, out.data(), out.data(), c.frames,
                   [&](const clap_event_header *)
                   { engine.eventsHandledAt.push_back(engine.consumed.size()); });
        EXPECT_EQ(engine.eventsHandledAt, c.handledAtFrame) << "lead-in " << c.leadIn;
    }
}

TEST(BlockFeeder, MissingInputIsSilenceAndMonoFeedsBothSides)
{
    const auto input = noise(16);
    RecordingEngine none, nullChannel, mono;
    BlockFeeder a, b, c;
    InputEventList events;
    std::vector<float> l(16), r(16);
    // A null input array with zero channels.
    a.run(none, events.clap(), nullptr, nullptr, 0, l.data(), r.data(), 16,
          [](const clap_event_header *) {});
    const float *missing[2]{nullptr, nullptr};
    b.run(nullChannel, events.clap(), nullptr, missing, 2, l.data(), r.data(), 16,
          [](const clap_event_header *) {});
    EXPECT_EQ(none.consumed, std::vector<float>(16, 0.f));
    EXPECT_EQ(nullChannel.consumed, std::vector<float>(16, 0.f));

    const float *one[1]{input.data()};
    c.run(mono, events.clap(), nullptr, one, 1, l.data(), r.data(), 16,
          [](const clap_event_header *) {});
    // Mono input reaches the engine unchanged; runFrame repeats it on the right.
    EXPECT_EQ(mono.consumed, input);
}

} // namespace
