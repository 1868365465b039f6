// A block run in slices (beginBlock + processFrames) against whole blocks
// (process): every split of every block gives the same output, reports and
// reverb state, through idle, quiet, waking and loud stretches, automation,
// editor edits, stopped audio and without a reverb instance.
#include "engine-test-support.h"

#include "kestdsp/reverb/drevani-reverb.h"

#include <bit>
#include <cstring>
#include <random>

namespace
{
using namespace drevani_test;

constexpr std::uint32_t kMix = 500;
constexpr std::uint32_t kDelaySize = 503;
constexpr std::uint32_t kRecycle = 504;
constexpr std::uint32_t kAmplitude = 510;
// Below the engine's silence threshold on each side, yet a pair of them can
// reach the reverb's own (summed) threshold and wake it.
constexpr float kQuietPeak = 9e-8f;

// The sizes of the slices of split `index` of a block: bit j set means a
// cut after frame j + 1, so indices 0 to 127 are all 128 splits of 8.
std::vector<std::uint32_t> slicesOf(unsigned index)
{
    std::vector<std::uint32_t> sizes;
    std::uint32_t start = 0;
    for (std::uint32_t j = 0; j < 7; ++j)
        if (index & (1u << j))
        {
            sizes.push_back(j + 1 - start);
            start = j + 1;
        }
    sizes.push_back(8 - start);
    return sizes;
}

bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameReports(const std::vector<AudioToUIMsg> &a, const std::vector<AudioToUIMsg> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].type != b[i].type || a[i].paramId != b[i].paramId ||
            !sameBits(a[i].value, b[i].value))
            return false;
        if (a[i].type == AudioToUIMsg::kDelayTimes &&
            std::memcmp(a[i].delayTimes, b[i].delayTimes, sizeof(a[i].delayTimes)) != 0)
            return false;
    }
    return true;
}

// How the host hands over the input of a block.
enum class Layout
{
    kStereo,
    kMono,
    kNullRight,
    kNone,
};

struct BlockInput
{
    Block samples;
    Layout layout{Layout::kStereo};
    const float *chans[2]{};
    std::uint32_t channelCount{2};

    // Pointers advanced to block frame `first`, as the plug-in passes them.
    // Sets channelCount: call it before reading that.
    const float *const *at(std::uint32_t first)
    {
        chans[0] = samples.left.data() + first;
        chans[1] = layout == Layout::kNullRight ? nullptr : samples.right.data() + first;
        channelCount = layout == Layout::kMono ? 1 : 2;
        return layout == Layout::kNone ? nullptr : chans;
    }
};

// Two engines fed the same blocks and the same events between them: `whole`
// through process(), `sliced` through every split in turn. Each block is
// compared bit for bit, with the editor reports it produced.
struct Lockstep
{
    std::unique_ptr<Engine> whole;
    std::unique_ptr<Engine> sliced;
    unsigned blockCount{0};
    int heldBlocks{0};   // blocks that began on an idle reverb
    int wakingBlocks{0}; // blocks that began quiet on an idle reverb and then ran it

    Lockstep(FakeHost &host, double rate)
        : whole(makeEngine(host, rate)), sliced(makeEngine(host, rate))
    {
        drainUI(*whole);
        drainUI(*sliced);
    }

    template <typename F> void both(F &&f)
    {
        f(*whole);
        f(*sliced);
    }

    void run(BlockInput in)
    {
        bool idleBefore = whole->isIdle();
        ASSERT_EQ(idleBefore, sliced->isIdle()) << "block " << blockCount;

        auto *inputs = in.at(0);
        whole->process(nullptr, inputs, in.channelCount, 8);

        sliced->beginBlock(nullptr);
        auto reportsOfSliced = drainUI(*sliced);
        std::uint32_t first = 0;
        for (auto n : slicesOf(blockCount % 128))
        {
            inputs = in.at(first);
            sliced->processFrames(inputs, in.channelCount, first, n);
            first += n;
            if (first < 8)
            {
                ASSERT_TRUE(sliced->audioToUI.empty())
                    << "a report before the block's end, block " << blockCount;
            }
        }
        for (auto &m : drainUI(*sliced))
            reportsOfSliced.push_back(m);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(sameBits(whole->output[c][i], sliced->output[c][i]))
                    << "block " << blockCount << " split " << blockCount % 128 << " channel " << c
                    << " frame " << i << ": " << whole->output[c][i] << " vs "
                    << sliced->output[c][i];
        ASSERT_TRUE(sameReports(drainUI(*whole), reportsOfSliced)) << "block " << blockCount;
        ASSERT_EQ(whole->delayTimeBlockCounter, sliced->delayTimeBlockCounter);

        if (idleBefore && whole->hasReverb() && whole->audioRunning)
        {
            ++heldBlocks;
            bool quietStart = whole->output[0][0] == 0.f && whole->output[1][0] == 0.f;
            if (quietStart && !whole->isIdle())
                ++wakingBlocks;
        }
        ++blockCount;
    }
};

struct SignalMaker
{
    std::mt19937 rng{20261214};

    float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Layout anyLayout()
    {
        return static_cast<Layout>(std::uniform_int_distribution<int>(0, 3)(rng));
    }

    BlockInput zeros()
    {
        BlockInput b;
        b.layout = Layout::kStereo;
        return b;
    }
    BlockInput quiet()
    {
        BlockInput b;
        for (int i = 0; i < 8; ++i)
        {
            b.samples.left[i] = between(-kQuietPeak, kQuietPeak);
            b.samples.right[i] = between(-kQuietPeak, kQuietPeak);
        }
        b.layout = anyLayout();
        return b;
    }
    BlockInput loud()
    {
        BlockInput b;
        for (int i = 0; i < 8; ++i)
        {
            b.samples.left[i] = between(-0.8f, 0.8f);
            b.samples.right[i] = between(-0.8f, 0.8f);
        }
        b.layout = anyLayout();
        if (b.layout == Layout::kNone)
            b.layout = Layout::kStereo;
        return b;
    }
    // Quiet up to frame `onset`, loud from there; with a null right channel
    // the onset is on the left side.
    BlockInput onset(std::uint32_t at)
    {
        BlockInput b = quiet();
        if (b.layout == Layout::kNone)
            b.layout = Layout::kMono;
        for (std::uint32_t i = at; i < 8; ++i)
            b.samples.left[i] = between(0.2f, 0.8f);
        return b;
    }
};

class EverySplit : public ::testing::TestWithParam<bool>
{
};

TEST_P(EverySplit, GivesTheSameOutputAndReportsAsWholeBlocks)
{
    const bool withReverb = GetParam();
    // Without a reverb instance: the pool of four is taken by others.
    std::vector<std::unique_ptr<Engine>> poolTakers;
    if (!withReverb)
        for (int i = 0; i < 4; ++i)
            poolTakers.push_back(std::make_unique<Engine>());

    FakeHost host;
    // A low rate reaches the idle state in few blocks.
    Lockstep run(host, 8000.0);
    ASSERT_EQ(run.whole->hasReverb(), withReverb);
    run.both(
        [](Engine &e)
        {
            // A short tail, so the reverb falls idle again in a few seconds.
            settle(e, kRecycle, 0.f);
            send(e, {msg(MainToAudioMsg::kEditorOpen, 1)});
        });
    SignalMaker sig;

    auto goIdle = [&]
    {
        // Up to a minute of silence; never ends without a reverb.
        for (int b = 0; b < 60000 && !run.whole->isIdle(); ++b)
        {
            run.run(sig.zeros());
            if (::testing::Test::HasFatalFailure())
                return;
        }
    };
    auto onsets = [&]
    {
        // Every onset position, each on an idle reverb where there is one.
        for (std::uint32_t at = 0; at < 8; ++at)
        {
            goIdle();
            run.run(sig.quiet());
            run.run(sig.onset(at));
            if (::testing::Test::HasFatalFailure())
                return;
        }
    };

    for (int b = 0; b < 20; ++b)
        run.run(b % 2 ? sig.zeros() : sig.quiet());
    onsets();
    ASSERT_FALSE(HasFatalFailure());

    // Loud stretch with host automation and editor edits at block starts,
    // and a stop of the audio in its middle.
    for (int b = 0; b < 400; ++b)
    {
        if (b % 13 == 0)
        {
            float v = sig.between(0.f, 1.f);
            run.both([&](Engine &e) { e.handleParamValue(nullptr, kMix, v); });
        }
        if (b % 57 == 0)
        {
            float v = sig.between(0.f, 0.3f);
            run.both([&](Engine &e) { send(e, {msg(MainToAudioMsg::kSetValue, kDelaySize, v)}); });
        }
        if (b == 150)
            run.both([](Engine &e) { send(e, {msg(MainToAudioMsg::kStopAudio)}); });
        if (b == 170)
            run.both([](Engine &e) { send(e, {msg(MainToAudioMsg::kStartAudio)}); });
        if (b == 300)
            run.both([](Engine &e) { e.handleParamValue(nullptr, kAmplitude, 0.5f); });
        run.run(sig.loud());
        ASSERT_FALSE(HasFatalFailure());
        if (b >= 151 && b < 170)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ(run.sliced->output[c][i], 0.f);
        }
    }
    // The tail into quiet input, then more onsets.
    for (int b = 0; b < 200; ++b)
        run.run(sig.quiet());
    onsets();
    ASSERT_FALSE(HasFatalFailure());

    if (withReverb)
    {
        // The run did pass through the transitions it is meant to test.
        EXPECT_GT(run.heldBlocks, 20);
        EXPECT_GE(run.wakingBlocks, 14);
    }
}

INSTANTIATE_TEST_SUITE_P(ReverbInstance, EverySplit, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &p)
                         { return p.param ? "Held" : "PoolExhausted"; });

// A block that begins quiet on an idle reverb and turns loud: its quiet
// frames go out as zeros, and still every input frame reaches the reverb once
// and in order, so from the onset on the output is that of a reverb fed
// every frame. Checked against a bare reverb instance with the same values,
// handing the block over one frame at a time.
TEST(SplitBlocks, QuietFramesBeforeAnOnsetStillReachTheReverb)
{
    FakeHost host;
    auto e = makeEngine(host);
    ASSERT_TRUE(e->isIdle());

    int reference = kestdsp_drevani_reverb_create(48000.0);
    ASSERT_GE(reference, 1);
    kestdsp_drevani_reverb_reset(reference, 48000.0);
    auto d = [&](std::size_t i) { return e->dspParams[i].getDspDouble(); };
    kestdsp_drevani_reverb_set_params(reference, d(0), d(1), d(2), d(3), d(4), d(5), d(6), d(7),
                                      d(9), d(8));

    SignalMaker sig;
    constexpr std::uint32_t kOnset = 5;
    std::vector<BlockInput> blocks;
    auto first = sig.onset(kOnset);
    first.layout = Layout::kStereo;
    // A quiet pair large enough together to wake the reverb on its own.
    first.samples.left[0] = first.samples.right[0] = 8e-8f;
    blocks.push_back(first);
    for (int b = 0; b < 30; ++b)
    {
        auto loud = sig.loud();
        loud.layout = Layout::kStereo;
        blocks.push_back(loud);
    }

    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        e->beginBlock(nullptr);
        for (std::uint32_t i = 0; i < 8; ++i)
        {
            e->processFrames(blocks[b].at(i), 2, i, 1);
            kestdsp_drevani_reverb_process(reference, blocks[b].samples.left[i],
                                           blocks[b].samples.right[i]);
            float wantL = static_cast<float>(kestdsp_drevani_reverb_left(reference));
            float wantR = static_cast<float>(kestdsp_drevani_reverb_right(reference));
            if (b == 0 && i < kOnset)
            {
                EXPECT_EQ(e->output[0][i], 0.f) << "frame " << i;
                EXPECT_EQ(e->output[1][i], 0.f) << "frame " << i;
                continue;
            }
            ASSERT_TRUE(sameBits(e->output[0][i], wantL)) << "block " << b << " frame " << i;
            ASSERT_TRUE(sameBits(e->output[1][i], wantR)) << "block " << b << " frame " << i;
        }
    }
    kestdsp_drevani_reverb_destroy(reference);
}

// A block left unfinished keeps its place: the next slices continue it
// without a new block start, and only the end of the block counts it.
TEST(SplitBlocks, DelayTimesAreCountedOncePerBlockAtItsEnd)
{
    FakeHost host;
    auto e = makeEngine(host);
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 1)});
    BlockInput in;
    in.samples = Block::constant(0.5f);
    for (int b = 0; b < 3; ++b)
    {
        e->beginBlock(nullptr);
        e->processFrames(in.at(0), 2, 0, 3);
        EXPECT_EQ(e->delayTimeBlockCounter, b);
        e->processFrames(in.at(3), 2, 3, 5);
        EXPECT_EQ(e->delayTimeBlockCounter, b + 1);
    }
}

} // namespace
