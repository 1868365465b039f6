// Block processing: the silence shortcut, output gain, input handling and
// the delay-time reports for an open editor.
#include "engine-test-support.h"

#include "kestdsp/reverb/drevani-reverb.h"

#include <cmath>
#include <limits>

namespace
{
using namespace drevani_test;

constexpr std::uint32_t kAmplitude = 510;

bool allZero(const Engine &e)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            if (e.output[c][i] != 0.f)
                return false;
    return true;
}

TEST(SilenceShortcut, QuietInputOnAnIdleReverbGivesZerosAndStaysIdle)
{
    FakeHost host;
    auto e = makeEngine(host);
    ASSERT_TRUE(e->isIdle());

    auto quiet = Block::constant(9.9e-8f);
    quiet.left[3] = std::numeric_limits<float>::quiet_NaN(); // a NaN is not loud
    runBlock(*e, quiet);
    EXPECT_TRUE(allZero(*e));
    EXPECT_TRUE(e->isIdle());
}

TEST(SilenceShortcut, LoudInputRunsTheReverbAndItsTailKeepsRunning)
{
    FakeHost host;
    auto e = makeEngine(host);
    runBlock(*e, Block::constant(0.5f));
    EXPECT_FALSE(allZero(*e));
    EXPECT_FALSE(e->isIdle());

    // Quiet input on a ringing reverb is processed, not cut.
    bool anyTail = false;
    for (int b = 0; b < 200 && !anyTail; ++b)
    {
        runBlock(*e, Block::constant(0.f));
        anyTail = !allZero(*e);
    }
    EXPECT_TRUE(anyTail);
}

TEST(SilenceShortcut, OnlyValidFramesCountAndTheRestIsSilence)
{
    FakeHost host;
    auto e = makeEngine(host);
    auto in = Block::constant(0.9f);
    for (int i = 0; i < 3; ++i)
        in.left[i] = in.right[i] = 0.f;
    runBlock(*e, in, nullptr, 3);
    EXPECT_TRUE(allZero(*e));
    EXPECT_TRUE(e->isIdle());
}

// The same input into two engines that differ only in channel layout must
// give the same output.
TEST(Input, MonoInputFeedsBothReverbInputs)
{
    FakeHost host;
    auto stereo = makeEngine(host);
    auto mono = makeEngine(host);
    for (int b = 0; b < 20; ++b)
    {
        Block in;
        for (int i = 0; i < 8; ++i)
            in.left[i] = in.right[i] = std::sin(0.1f * static_cast<float>(b * 8 + i));
        runBlock(*stereo, in);
        const float *one[1] = {in.left.data()};
        mono->process(nullptr, one, 1, 8);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(mono->output[c][i], stereo->output[c][i]) << b << " " << c << " " << i;
    }
}

TEST(Input, MissingChannelsAreSilence)
{
    FakeHost host;
    auto e = makeEngine(host);
    const float *none[2] = {nullptr, nullptr};
    e->process(nullptr, none, 2, 8);
    EXPECT_TRUE(allZero(*e));
    e->process(nullptr, nullptr, 2, 8);
    EXPECT_TRUE(allZero(*e));
    Block loud = Block::constant(1.f);
    const float *chans[2] = {loud.left.data(), loud.right.data()};
    e->process(nullptr, chans, 0, 8);
    EXPECT_TRUE(allZero(*e));
    e->process(nullptr, chans, 2, 0);
    EXPECT_TRUE(allZero(*e));
}

class OutputGain : public ::testing::TestWithParam<float>
{
};

// Amplitude scales the reverb's output; against a unity engine the result
// is exactly the float of that output times the gain.
TEST_P(OutputGain, ScalesTheOutput)
{
    float gain = GetParam();
    FakeHost host;
    auto unity = makeEngine(host);
    auto scaled = makeEngine(host);
    settle(*scaled, kAmplitude, gain);
    for (int b = 0; b < 10; ++b)
    {
        Block in;
        for (int i = 0; i < 8; ++i)
        {
            in.left[i] = 0.25f * std::sin(0.3f * static_cast<float>(b * 8 + i));
            in.right[i] = 0.25f * std::cos(0.2f * static_cast<float>(b * 8 + i));
        }
        runBlock(*unity, in);
        runBlock(*scaled, in);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(scaled->output[c][i], unity->output[c][i] * gain)
                    << b << " " << c << " " << i;
    }
}

// Powers of two keep the product exact in both orders of rounding.
INSTANTIATE_TEST_SUITE_P(Gains, OutputGain, ::testing::Values(1.f, 0.5f, 0.25f, 0.f));

// Every parameter reaches the reverb as its own argument: with a different
// value on each, any two crossed would change the sound. Checked against a
// bare reverb given the same values, written out in the reverb's own order.
TEST(ReverbHandOver, EachValueReachesItsOwnArgument)
{
    struct Value
    {
        std::uint32_t id;
        float value;
    } const values[] = {{500, 0.61f}, {501, 0.52f}, {502, 0.44f}, {503, 0.33f}, {504, 0.55f},
                        {505, 0.21f}, {506, 0.47f}, {507, 0.12f}, {508, 1.f},   {509, 77.f}};
    FakeHost host;
    auto e = makeEngine(host);
    for (const auto &v : values)
        settle(*e, v.id, v.value);

    int reference = kestdsp_drevani_reverb_create(48000.0);
    ASSERT_GE(reference, 1);
    kestdsp_drevani_reverb_reset(reference, 48000.0);
    // From the defaults, as the engine's instance was, to the new values:
    // mix, diffusion size and amount, delay, recycle, modulation amplitude,
    // speed and variation, seed, style.
    kestdsp_drevani_reverb_set_params(reference, 0.43, 0.35, 0.7, 0.02, 0.7, 0.07, 0.83, 0.001, 0.0,
                                      0.0);
    kestdsp_drevani_reverb_set_params(reference, double(0.61f), double(0.52f), double(0.44f),
                                      double(0.33f), double(0.55f), double(0.21f), double(0.47f),
                                      double(0.12f), 77.0, 1.0);

    for (int b = 0; b < 400; ++b)
    {
        Block in;
        for (int i = 0; i < 8; ++i)
        {
            float t = static_cast<float>(b * 8 + i);
            in.left[i] = b < 20 ? 0.5f * std::sin(0.37f * t) : 0.f;
            in.right[i] = b < 20 ? 0.5f * std::cos(0.11f * t) : 0.f;
        }
        runBlock(*e, in);
        for (int i = 0; i < 8; ++i)
        {
            kestdsp_drevani_reverb_process(reference, in.left[i], in.right[i]);
            ASSERT_EQ(e->output[0][i], static_cast<float>(kestdsp_drevani_reverb_left(reference)))
                << b << " " << i;
            ASSERT_EQ(e->output[1][i], static_cast<float>(kestdsp_drevani_reverb_right(reference)))
                << b << " " << i;
        }
    }
    kestdsp_drevani_reverb_destroy(reference);
}

TEST(DelayTimes, ReportEveryHundredthProcessedBlockWhileAnEditorListens)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    auto loud = Block::constant(0.5f);
    auto countReports = [&]
    {
        int n = 0;
        for (auto &m : drainUI(*e))
            if (m.type == AudioToUIMsg::kDelayTimes)
            {
                ++n;
                for (int k = 0; k < 14; ++k)
                {
                    EXPECT_GE(m.delayTimes[k], static_cast<float>(k) / 14.f - 1e-6f);
                    EXPECT_LE(m.delayTimes[k], static_cast<float>(k + 1) / 14.f + 1e-6f);
                }
            }
        return n;
    };

    // No editor: no reports.
    for (int b = 0; b < 150; ++b)
        runBlock(*e, loud);
    EXPECT_EQ(countReports(), 0);

    // Any non-zero id opens; the report comes in the 100th block.
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 5)});
    for (int b = 0; b < 99; ++b)
        runBlock(*e, loud);
    EXPECT_EQ(countReports(), 0);
    runBlock(*e, loud);
    EXPECT_EQ(countReports(), 1);

    // The counter holds while the editor is closed.
    for (int b = 0; b < 50; ++b)
        runBlock(*e, loud);
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 0)});
    for (int b = 0; b < 300; ++b)
        runBlock(*e, loud);
    EXPECT_EQ(countReports(), 0);
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 1)});
    for (int b = 0; b < 49; ++b)
        runBlock(*e, loud);
    EXPECT_EQ(countReports(), 0);
    runBlock(*e, loud);
    EXPECT_EQ(countReports(), 1);
}

TEST(DelayTimes, ShortcutBlocksDoNotCount)
{
    FakeHost host;
    auto e = makeEngine(host);
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 1)});
    runSilentBlocks(*e, 250);
    EXPECT_EQ(e->delayTimeBlockCounter, 0);
}

} // namespace
