/*
 * Tests the C interface over the reverb instance pool, along with parameter handling. Handles are
 * small integers from a fixed pool: create returns the first free slot, or 0 when the pool is
 * full, and every call on an invalid handle does nothing and reads back as zero or null. Other
 * cases check the sample-rate limits inside resetState, that clamped, rounded or non-numeric
 * parameter sets render exactly like their results, that tiny changes are ignored, and the
 * normalised delay times reported by kestdsp_drevani_reverb_delay_times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kestdsp/reverb/drevani-reset.h"
#include "reverb/reverb-test-support.h"

namespace kestdsp::reverb::testing
{
namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReverbPool, HandsOutFirstFreeSlotAndZeroWhenFull)
{
    const int a = kestdsp_drevani_reverb_create(48000);
    const int b = kestdsp_drevani_reverb_create(48000);
    const int c = kestdsp_drevani_reverb_create(48000);
    const int d = kestdsp_drevani_reverb_create(48000);
    // Four slots give handles 1 to 4, and a fifth create returns 0.
    EXPECT_EQ((std::vector<int>{a, b, c, d, kestdsp_drevani_reverb_create(48000)}),
              (std::vector<int>{1, 2, 3, 4, 0}));
    // Destroying 2 frees that slot, so it is the first free one for the next create.
    kestdsp_drevani_reverb_destroy(2);
    EXPECT_EQ(kestdsp_drevani_reverb_create(48000), 2);
    for (int h = 1; h <= 4; ++h)
        kestdsp_drevani_reverb_destroy(h);
    EXPECT_EQ(kestdsp_drevani_reverb_version(), 8);
    // Block buffers hold 2048 frames, so index 2047 used below is the last one.
    EXPECT_EQ(kestdsp_drevani_reverb_max_block_frames(), 2048);
}

TEST(ReverbPool, FreshInstanceIsIdleAndSilent)
{
    Handle h;
    // A fresh handle reports idle as 1, and all five outputs read 0.
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
    for (double v : {kestdsp_drevani_reverb_left(h), kestdsp_drevani_reverb_right(h),
                     kestdsp_drevani_reverb_wet(h), kestdsp_drevani_reverb_wet_left(h),
                     kestdsp_drevani_reverb_wet_right(h)})
        EXPECT_EQ(v, 0.0);
}

TEST(ReverbPool, InvalidHandlesDoNothingAndReadAsZero)
{
    int destroyed = kestdsp_drevani_reverb_create(48000);
    kestdsp_drevani_reverb_destroy(destroyed);
    // 0, 5 and -1 were never valid, and the destroyed handle no longer is.
    for (int h : {0, 5, -1, destroyed})
    {
        SCOPED_TRACE(h);
        kestdsp_drevani_reverb_set_params(h, 1, 1, 0.9, 1, 0.9, 1, 1, 1, 7, 1);
        kestdsp_drevani_reverb_process(h, 1.0, 1.0);
        kestdsp_drevani_reverb_process_block(h, 16);
        kestdsp_drevani_reverb_reset(h, 44100);
        EXPECT_EQ(kestdsp_drevani_reverb_left(h), 0.0);
        EXPECT_EQ(kestdsp_drevani_reverb_wet_right(h), 0.0);
        // An invalid handle reads 0 here while a fresh live one reads 1, so an invalid handle
        // never looks idle.
        EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 0);
        EXPECT_EQ(kestdsp_drevani_reverb_block_input_left_ptr(h), nullptr);
        EXPECT_EQ(kestdsp_drevani_reverb_block_output_right_ptr(h), nullptr);
        // The buffer is prefilled with 9, so the zeros show that the call writes zeros for an
        // invalid handle.
        std::vector<float> times(14, 9.0f);
        kestdsp_drevani_reverb_delay_times(h, times.data());
        EXPECT_EQ(times, std::vector<float>(14, 0.0f));
    }
    Handle live;
    // A null buffer must be accepted on a live handle.
    kestdsp_drevani_reverb_delay_times(live, nullptr);
}

TEST(ReverbPool, BlockBuffersSurviveResetDestroyAndCreate)
{
    int h = kestdsp_drevani_reverb_create(48000);
    // Block buffers belong to the pool slot rather than the instance: these values survive a
    // reset, a destroy and a create at another rate that reuses the slot.
    kestdsp_drevani_reverb_block_input_left_ptr(h)[7] = 0.25;
    kestdsp_drevani_reverb_block_output_right_ptr(h)[2047] = -0.5;
    kestdsp_drevani_reverb_reset(h, 44100);
    kestdsp_drevani_reverb_destroy(h);
    ASSERT_EQ(kestdsp_drevani_reverb_create(96000), h);
    EXPECT_EQ(kestdsp_drevani_reverb_block_input_left_ptr(h)[7], 0.25);
    EXPECT_EQ(kestdsp_drevani_reverb_block_output_right_ptr(h)[2047], -0.5);
    // Puts the two values back to 0 so later users of slot h do not see them.
    kestdsp_drevani_reverb_block_input_left_ptr(h)[7] = 0.0;
    kestdsp_drevani_reverb_block_output_right_ptr(h)[2047] = 0.0;
    kestdsp_drevani_reverb_destroy(h);
}

TEST(ReverbPool, SampleRateIsLimited)
{
    static DrevaniState state;
    const struct
    {
        double requested, expected;
    } cases[] = {{0.5, 1.0},   {500000.0, 192000.0}, {44100.0, 44100.0},
                 {-kInf, 1.0}, {kInf, 192000.0},     {kNaN, 48000.0}};
    // Rates below 1 go to 1, rates above 192000 go to 192000, and NaN gives 48000; 0.5, for
    // example, becomes 1.0 with an inverse of 1.0.
    for (const auto &c : cases)
    {
        resetState(state, c.requested);
        EXPECT_EQ(state.sampleRate, c.expected) << c.requested;
        // The inverse is computed from the limited rate, not from the requested one.
        EXPECT_EQ(state.inverseSampleRate, 1.0 / c.expected);
    }
}

// Pairs of parameter sets that must sound the same: limits, rounding and
// values that are not numbers.
TEST(ReverbParams, LimitsAndRoundingAreEquivalentToTheirResults)
{
    const std::vector<Frame> input = burstThenSilence(3000, 12000);
    // Every set starts with lfoAmplitude 0.5, so modulation is running in every comparison.
    auto with = [](auto change)
    {
        Params p;
        p.lfoAmplitude = 0.5;
        change(p);
        return p;
    };
    // Seeds round half up and are clamped to the int32 maximum, styles below 0.5 count as 0 and
    // 0.5 counts as 1, and NaN values act as the defaults.
    const struct
    {
        const char *name;
        Params given, equivalent;
    } cases[] = {
        {"mix below 0", with([](Params &p) { p.mix = -0.2; }), with([](Params &p) { p.mix = 0; })},
        {"recycle above 0.98", with([](Params &p) { p.recycle = 1.5; }),
         with([](Params &p) { p.recycle = 0.98; })},
        {"amount above 0.98", with([](Params &p) { p.diffusionAmount = 7; }),
         with([](Params &p) { p.diffusionAmount = 0.98; })},
        {"size above 1", with([](Params &p) { p.diffusionSize = 1e300; }),
         with([](Params &p) { p.diffusionSize = 1; })},
        {"seed 2.4", with([](Params &p) { p.seed = 2.4; }), with([](Params &p) { p.seed = 2; })},
        {"seed 2.5", with([](Params &p) { p.seed = 2.5; }), with([](Params &p) { p.seed = 3; })},
        {"seed -0.4", with([](Params &p) { p.seed = -0.4; }), with([](Params &p) { p.seed = 0; })},
        // -1.5 + 0.5 truncates to -1 exactly, as -1.6 + 0.5 does.
        {"seed -1.6", with([](Params &p) { p.seed = -1.6; }),
         with([](Params &p) { p.seed = -1.5; })},
        {"seed beyond int32", with([](Params &p) { p.seed = 1e300; }),
         with([](Params &p) { p.seed = 2147483647.0; })},
        {"seed NaN", with([](Params &p) { p.seed = kNaN; }), with([](Params &) {})},
        {"style 0.49", with([](Params &p) { p.lfoStyle = 0.49; }), with([](Params &) {})},
        {"style 0.5", with([](Params &p) { p.lfoStyle = 0.5; }),
         with([](Params &p) { p.lfoStyle = 1; })},
        {"NaN parameters", with([](Params &p) { p.mix = p.recycle = p.diffusionSize = kNaN; }),
         with([](Params &) {})},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        Handle a, b;
        setParams(a, c.given);
        setParams(b, c.equivalent);
        const auto outA = render(a, input);
        const auto outB = render(b, input);
        for (std::size_t t = 0; t < input.size(); ++t)
            ASSERT_TRUE(outA[t].left == outB[t].left && outA[t].right == outB[t].right) << t;
    }
    // The comparison can tell seeds apart.
    Handle a, b;
    setParams(a, with([](Params &p) { p.seed = 2.4; }));
    setParams(b, with([](Params &p) { p.seed = 3; }));
    // Seed 2.4 rounds to 2, and it differs from 3 at frame 6000, so a wrong rounding in the checks
    // above would be caught.
    EXPECT_NE(render(a, input)[6000].left, render(b, input)[6000].left);
}

TEST(ReverbParams, ChangesBelowEpsilonAreIgnored)
{
    const std::vector<Frame> input = burstThenSilence(200, 400);
    Handle a, b;
    Params p;
    p.mix = 0.5;
    setParams(a, p);
    setParams(b, p);
    // A change of 5e-8 falls below the threshold, so handle a, set twice, renders exactly like b,
    // which was set once.
    p.mix = 0.50000005;
    setParams(a, p);
    const auto outA = render(a, input);
    const auto outB = render(b, input);
    for (std::size_t t = 0; t < input.size(); ++t)
        ASSERT_EQ(outA[t].left, outB[t].left) << t;
}

TEST(ReverbDelayTimes, CentredAfterResetAndWithoutDepth)
{
    Handle h;
    Params p;
    p.lfoStyle = 1;
    setParams(h, p);
    std::vector<float> times(14);
    kestdsp_drevani_reverb_delay_times(h, times.data());
    for (int k = 0; k < 14; ++k)
        EXPECT_FLOAT_EQ(times[k], static_cast<float>((k + 0.5) / 14.0)) << k;

    p.lfoAmplitude = 0.0;
    setParams(h, p);
    // Depth 0 followed by 48000 rendered frames lets the glide settle.
    render(h, burstThenSilence(24000, 24000));
    kestdsp_drevani_reverb_delay_times(h, times.data());
    // The glide stops within 1e-7 of its target, so a trace of depth stays.
    for (int k = 0; k < 14; ++k)
        EXPECT_NEAR(times[k], (k + 0.5) / 14.0, 1e-6) << k;
}

TEST(ReverbDelayTimes, StayInsideTheirShareAtFullDepth)
{
    for (double style : {0.0, 1.0})
    {
        Handle h;
        Params p;
        p.lfoAmplitude = 1.0;
        p.lfoStyle = style;
        setParams(h, p);
        std::vector<float> times(14);
        bool moved = false;
        for (int block = 0; block < 40; ++block)
        {
            render(h, burstThenSilence(1200, 1200));
            kestdsp_drevani_reverb_delay_times(h, times.data());
            for (int k = 0; k < 14; ++k)
            {
                // Each line stays within its own fourteenth, from k / 14 to (k + 1) / 14, with
                // 1e-6 of slack for float rounding.
                EXPECT_GE(times[k], k / 14.0f - 1e-6f);
                EXPECT_LE(times[k], (k + 1) / 14.0f + 1e-6f);
                // Records whether any line strays more than 0.01 from its centre, which shows that
                // full depth really moves the times.
                moved = moved || std::fabs(times[k] - (k + 0.5f) / 14.0f) > 0.01f;
            }
        }
        EXPECT_TRUE(moved) << style;
    }
}

} // namespace
} // namespace kestdsp::reverb::testing
