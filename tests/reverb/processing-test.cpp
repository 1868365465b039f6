/*
 * Tests the reverb's per-frame and per-block interfaces, using the shared test helpers, and checks
 * the state that resetState and advanceDrevaniSmoothing build. The idle tests count frames against
 * the 1e-7 energy threshold and the one-second hold. The process tests feed NaN, infinities and
 * values at or beyond 1e12, and compare the result with runs on equivalent clean input. The
 * geometry tests pin the default line lengths, the modulation periods and the 50 ms glide at 48
 * kHz. The block tests check the limits on frame counts and agreement with per-sample processing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kestdsp/reverb/drevani-geometry.h"
#include "kestdsp/reverb/drevani-reset.h"
#include "reverb/reverb-test-support.h"

namespace kestdsp::reverb::testing
{
namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The energy the next frame sees from the stored values, with silent input.
double heldEnergy(int h)
{
    // Sums the magnitudes of the five stored outputs. With silent input these are the only terms
    // left in the energy that the idle decision compares with 1e-7, as in ReferenceReverb::frame.
    return std::fabs(kestdsp_drevani_reverb_wet_left(h)) +
           std::fabs(kestdsp_drevani_reverb_wet_right(h)) +
           std::fabs(kestdsp_drevani_reverb_left(h)) + std::fabs(kestdsp_drevani_reverb_right(h)) +
           std::fabs(kestdsp_drevani_reverb_wet(h));
}

// Counts the silent frames from the last frame that reached the threshold
// until the instance reports itself idle.
int silentFramesUntilIdle(double sampleRate)
{
    // A fresh instance starts idle, so the 0.5/0.25 frame wakes it and makes the stored values
    // loud.
    Handle h(sampleRate);
    kestdsp_drevani_reverb_process(h, 0.5, 0.25);
    int silent = 0;
    for (int t = 0; t < 20 * static_cast<int>(sampleRate); ++t)
    {
        // Energy is sampled before the frame is processed, because that is the energy the frame
        // itself tests; a loud frame restarts the count at zero.
        const bool loud = heldEnergy(h) >= 1e-7;
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
        silent = loud ? 0 : silent + 1;
        if (kestdsp_drevani_reverb_is_idle(h))
            return silent;
    }
    // Returns -1 when twenty seconds of silence never make the instance idle.
    return -1;
}

TEST(ReverbIdle, GoesIdleAfterOneSecondOfSilence)
{
    // The count must equal the rate in frames, one second of silence, at both rates. This shows
    // that the hold is measured in seconds and not in frames.
    EXPECT_EQ(silentFramesUntilIdle(48000), 48000);
    EXPECT_EQ(silentFramesUntilIdle(44100), 44100);
}

TEST(ReverbIdle, ThresholdSampleWakesAndIsProcessed)
{
    Handle h;
    // 0.9e-7 is below the 1e-7 threshold, so the idle instance skips the frame and its output
    // stays at 0.
    kestdsp_drevani_reverb_process(h, 0.9e-7, 0.0);
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
    EXPECT_EQ(kestdsp_drevani_reverb_left(h), 0.0);
    // 1e-7 meets the threshold (the test is >=), so the same instance wakes and computes an
    // output.
    kestdsp_drevani_reverb_process(h, 1e-7, 0.0);
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 0);
    EXPECT_NE(kestdsp_drevani_reverb_left(h), 0.0);
}

// A side signal cancels in a signed sum; magnitudes must still wake the
// instance and let the dry signal through.
TEST(ReverbIdle, SideSignalWakesAnIdleInstance)
{
    Handle h;
    Params p;
    p.mix = 0.0;
    setParams(h, p);
    // L+R is 0 but |L|+|R| is 1.0. With mix 0 the outputs must equal the sanitised input exactly.
    kestdsp_drevani_reverb_process(h, 0.5, -0.5);
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 0);
    EXPECT_EQ(kestdsp_drevani_reverb_left(h), 0.5);
    EXPECT_EQ(kestdsp_drevani_reverb_right(h), -0.5);
}

// With no diffusion the stages pass nothing until the delayed sound
// arrives; a chain longer than a second must not be frozen by going idle.
TEST(ReverbIdle, ImpulseInALongChainComesOutBeforeIdle)
{
    Handle h;
    Params p;
    // With gain 0 each allpass stage stores -x and outputs -d. It acts as a pure delay, and the
    // six sign flips cancel.
    p.diffusionAmount = 0.0;
    p.diffusionSize = 1.0;
    p.recycle = 0.0;
    p.mix = 1.0;
    setParams(h, p);
    // Let the size glide to its target first (silent frames move nothing).
    kestdsp_drevani_reverb_process(h, 0.0, 1e-6);
    for (int t = 0; t < 48000; ++t)
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
    for (int t = 0; t < 5 * 48000 && !kestdsp_drevani_reverb_is_idle(h); ++t)
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
    ASSERT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);

    // The impulse goes into the right chain only. Recycle is 0, so it passes once through the six
    // stages.
    kestdsp_drevani_reverb_process(h, 0.0, 1.0);
    int arrival = -1;
    double peak = 0.0;
    double total = 0.0;
    int idleAt = -1;
    // The loop starts at 1, so arrival counts the frames after the impulse frame.
    for (int t = 1; t < 5 * 48000; ++t)
    {
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
        const double r = std::fabs(kestdsp_drevani_reverb_right(h));
        total += r;
        if (r > peak)
            peak = r, arrival = t;
        if (kestdsp_drevani_reverb_is_idle(h))
        {
            idleAt = t;
            break;
        }
    }
    // Modulation stretches the impulse a little; its sum stays near 1.
    EXPECT_NEAR(total, 1.0, 0.05);
    EXPECT_NEAR(arrival / 48000.0, 1.28, 0.03);
    // The chain is longer than a second, so the hold time must outlast the arrival. A one-second
    // hold would freeze the sound inside the lines.
    EXPECT_GT(idleAt, arrival);
}

TEST(ReverbProcess, InvalidInputsAreSanitised)
{
    const struct
    {
        const char *name;
        Frame given, equivalent;
    } cases[] = {{"right NaN", {0.3, kNaN}, {0.3, 0.3}},
                 {"right 1e12", {0.3, 1e12}, {0.3, 0.3}},
                 {"right -inf", {0.3, -kInf}, {0.3, 0.3}},
                 {"left NaN", {kNaN, 0.2}, {0.0, 0.2}},
                 {"both NaN", {kNaN, kNaN}, {0.0, 0.0}}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        Handle a, b;
        std::vector<Frame> given = burstThenSilence(100, 2000);
        std::vector<Frame> equivalent = given;
        given[50] = c.given;
        equivalent[50] = c.equivalent;
        const auto outA = render(a, given);
        const auto outB = render(b, equivalent);
        for (std::size_t t = 0; t < given.size(); ++t)
            ASSERT_TRUE(outA[t].left == outB[t].left && outA[t].right == outB[t].right) << t;
    }
}

TEST(ReverbProcess, MixLaw)
{
    for (double mix : {0.0, 1.0, 0.43})
    {
        Handle h;
        Params p;
        p.mix = mix;
        setParams(h, p);
        for (const Frame &f : burstThenSilence(500, 3000))
        {
            kestdsp_drevani_reverb_process(h, f.left, f.right);
            // Checked with exact equality, so the output must be formed in this order: mix times
            // wet, plus (1 - mix) times input.
            ASSERT_EQ(kestdsp_drevani_reverb_left(h),
                      mix * kestdsp_drevani_reverb_wet_left(h) + (1.0 - mix) * f.left);
            ASSERT_EQ(kestdsp_drevani_reverb_right(h),
                      mix * kestdsp_drevani_reverb_wet_right(h) + (1.0 - mix) * f.right);
            ASSERT_EQ(kestdsp_drevani_reverb_wet(h),
                      (kestdsp_drevani_reverb_wet_left(h) + kestdsp_drevani_reverb_wet_right(h)) *
                          0.5);
        }
    }
}

TEST(ReverbProcess, WetStaysBoundedUnderHugeAndInvalidInput)
{
    Handle h;
    Params p;
    // 0.98 is the clamp limit for both recycle and diffusion, which gives the most feedback the
    // parameters allow.
    p.recycle = 0.98;
    p.diffusionAmount = 0.98;
    p.lfoAmplitude = 1.0;
    p.lfoStyle = 1.0;
    setParams(h, p);
    const double inputs[] = {1e6, -1e11, 9.9e11, kNaN, kInf, 3.0};
    for (int t = 0; t < 96000; ++t)
    {
        // Cycles every 7 frames through the six inputs. 9.9e11 and -1e11 are still valid and pass
        // into the dry path, while NaN and inf are sanitised.
        const double x = inputs[(t / 7) % 6];
        kestdsp_drevani_reverb_process(h, x, t % 3 ? -x : x);
        // Each stage is limited to plus or minus 16, so the wet outputs stay within 16 whatever
        // the input.
        ASSERT_LE(std::fabs(kestdsp_drevani_reverb_wet_left(h)), 16.0) << t;
        ASSERT_LE(std::fabs(kestdsp_drevani_reverb_wet_right(h)), 16.0) << t;
        // Only finiteness is checked for the mixed output. Valid dry samples up to 9.9e11 pass
        // straight through the (1 - mix) term.
        ASSERT_TRUE(std::isfinite(kestdsp_drevani_reverb_left(h))) << t;
    }
}

// Absurd rates and parameters must neither crash nor touch memory outside
// the rings (the sanitiser build checks the latter).
TEST(ReverbProcess, AbsurdRatesAndParametersStayInsideTheRings)
{
    // Covers NaN and infinite rates, rates at and below 1, and rates above 192000. Per the
    // reference, NaN becomes 48000, values below 1 become 1, and values above 192000 become
    // 192000.
    const double rates[] = {kNaN, -kInf, kInf, 0.0, 1.0, 7.0, 192000.0, 1e300};
    const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, 1.0};
    for (double rate : rates)
    {
        Handle h(rate);
        for (double v : values)
        {
            // Every parameter gets the same absurd value. NaN leaves parameters unchanged, and the
            // rest are clamped to each parameter's range.
            kestdsp_drevani_reverb_set_params(h, v, v, v, v, v, v, v, v, v, v);
            for (int t = 0; t < 300; ++t)
                kestdsp_drevani_reverb_process(h, t % 2 ? 0.5 : v, -0.5);
            kestdsp_drevani_reverb_process_block(h, 64);
            EXPECT_TRUE(std::isfinite(kestdsp_drevani_reverb_left(h)));
        }
    }
}

TEST(ReverbGeometry, DefaultsAt48k)
{
    // Static storage keeps the state out of the test's stack frame.
    static DrevaniState state;
    resetState(state, 48000);
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR((state.lines.length[k] - 1.0) / state.delays[k].lengthFactor, 6720.0192, 1e-9);
    // 384.996 is (4·48000 − 2)·0.02·0.1 + 1, the cross-feed length at the default delay size 0.02.
    EXPECT_NEAR(state.lines.length[12], 384.996, 1e-9);
    EXPECT_EQ(state.lines.length[12], state.lines.length[13]);
    for (int k = 0; k < 14; ++k)
    {
        // The period in seconds is periodFactor·0.24975 + 0.41575 at the defaults. With the factor
        // in [0, 1] it spans 0.41575 to 0.6655.
        const double period = 1.0 / (state.lines.increment[k] * 48000.0);
        EXPECT_GE(period, 0.41575 - 1e-9) << k;
        EXPECT_LE(period, 0.6655 + 1e-9) << k;
    }
    // 0.07 amplitude times 0.1.
    EXPECT_NEAR(state.lineDepth, 0.007, 1e-15);
    // The default chains come to about 41000 frames, under one second at 48 kHz, so the hold falls
    // back to its one-second floor.
    EXPECT_EQ(state.idleHoldTime, 1.0);
}

TEST(ReverbGeometry, StepsGlideWithA50msTimeConstant)
{
    static DrevaniState state;
    resetState(state, 48000);
    state.diffusionSize = 1.0;
    state.lfoBaseSpeed = 0.0;
    for (int t = 0; t < 2400; ++t)
        advanceDrevaniSmoothing(state);
    // After 2400 steps, 50 ms at 48 kHz, a one-pole glide covers 1 − e⁻¹ of the way. Diffusion
    // size moves 0.65 of the way toward 1.0, and base speed moves 0.83 toward 0.
    EXPECT_NEAR((state.smoothedDiffusionSize - 0.35) / 0.65, 1.0 - std::exp(-1.0), 1e-3);
    EXPECT_NEAR((0.83 - state.smoothedLfoBaseSpeed) / 0.83, 1.0 - std::exp(-1.0), 1e-3);
    // Its target is unchanged, so it must not drift from 0.02 at all.
    EXPECT_EQ(state.smoothedDelaySize, 0.02);
    EXPECT_NEAR(state.smoothingCoefficient, 1.0 - std::exp(-1.0 / 2400.0), 1e-15);
}

TEST(ReverbBlock, FrameCountsAreBroughtIntoRange)
{
    Handle h;
    double *inL = kestdsp_drevani_reverb_block_input_left_ptr(h);
    double *inR = kestdsp_drevani_reverb_block_input_right_ptr(h);
    double *outL = kestdsp_drevani_reverb_block_output_left_ptr(h);
    for (int t = 0; t < 2048; ++t)
        inL[t] = inR[t] = (t % 17) * 0.01, outL[t] = -7.0;

    // Asking for no work does nothing.
    for (int frames : {0, -5})
    {
        kestdsp_drevani_reverb_process_block(h, frames);
        EXPECT_EQ(outL[0], -7.0);
        // No frames ran, so the fresh instance is still idle.
        EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
    }
    kestdsp_drevani_reverb_process_block(h, 5000);
    // 5000 frames are brought down to the 2048-frame buffer, so the last slot is written. left()
    // then reports that last frame.
    EXPECT_NE(outL[2047], -7.0);
    EXPECT_EQ(kestdsp_drevani_reverb_left(h), outL[2047]);
    for (int t = 0; t < 2048; ++t)
        inL[t] = inR[t] = 0.0;
}

TEST(ReverbBlock, IdleSilentBlockHoldsOutputs)
{
    Handle h;
    double *outL = kestdsp_drevani_reverb_block_output_left_ptr(h);
    double *outR = kestdsp_drevani_reverb_block_output_right_ptr(h);
    for (int t = 0; t < 2048; ++t)
        kestdsp_drevani_reverb_block_input_left_ptr(h)[t] =
            kestdsp_drevani_reverb_block_input_right_ptr(h)[t] = 0.0,
        outL[t] = outR[t] = 1.0;
    // Even while idle, a silent block writes zeros over the stale 1.0 outputs rather than leaving
    // them.
    kestdsp_drevani_reverb_process_block(h, 2048);
    for (int t = 0; t < 2048; ++t)
        ASSERT_TRUE(outL[t] == 0.0 && outR[t] == 0.0) << t;
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
}

TEST(ReverbBlock, AgreesWithPerSampleProcessing)
{
    const std::vector<Frame> input = burstThenSilence(1500, 2048);
    for (double style : {0.0, 1.0})
    {
        Handle block, sample;
        Params p;
        p.lfoStyle = style;
        p.lfoAmplitude = 0.6;
        setParams(block, p);
        setParams(sample, p);
        double *inL = kestdsp_drevani_reverb_block_input_left_ptr(block);
        double *inR = kestdsp_drevani_reverb_block_input_right_ptr(block);
        for (int t = 0; t < 2048; ++t)
            inL[t] = input[t].left, inR[t] = input[t].right;
        // A NaN on the right in the block path must match the per-sample path given the left
        // value, following the sanitising rule.
        inR[3] = kNaN;
        std::vector<Frame> sampleInput = input;
        sampleInput[3].right = input[3].left;
        kestdsp_drevani_reverb_process_block(block, 2048);
        const auto expected = render(sample, sampleInput);
        const double *outL = kestdsp_drevani_reverb_block_output_left_ptr(block);
        const double *outR = kestdsp_drevani_reverb_block_output_right_ptr(block);
        for (int t = 0; t < 2048; ++t)
        {
            // Agreement is to 1e-9, not bit for bit. The reference likewise forms read positions
            // in two summation orders.
            ASSERT_NEAR(outL[t], expected[t].left, 1e-9) << t;
            ASSERT_NEAR(outR[t], expected[t].right, 1e-9) << t;
        }
        for (int t = 0; t < 2048; ++t)
            inL[t] = inR[t] = 0.0;
    }
}

} // namespace
} // namespace kestdsp::reverb::testing
