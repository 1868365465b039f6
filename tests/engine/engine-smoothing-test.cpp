// Parameter ramps: host automation over 64/48000 s, editor edits over 20
// blocks, and how the two ramps and state loads leave each other alone.
#include "engine-test-support.h"

#include <cmath>

namespace
{
using namespace drevani_test;

// Parameter ids as the engine's patch map knows them; kSeed is treated as an integer parameter,
// which an edit sets at once without a ramp.
constexpr std::uint32_t kMix = 500;
constexpr std::uint32_t kDiffusionSize = 501;
constexpr std::uint32_t kSeed = 509;

// One sample rate with the per-block step that host automation from 0 to 1 should take there, and
// the number of blocks until it reaches 1.
struct AutomationCase
{
    double sampleRate;
    float step;
    int blocksToArrive;
};

class AutomationRamp : public ::testing::TestWithParam<AutomationCase>
{
};

TEST_P(AutomationRamp, MovesByOneStepPerBlockThenLeavesTheList)
{
    auto c = GetParam();
    FakeHost host;
    auto e = makeEngine(host, c.sampleRate);
    settle(*e, kMix, 0.f);
    auto &mix = param(*e, kMix);

    e->handleParamValue(nullptr, kMix, 1.f);
    // A new target puts the parameter on the smoothing list at once, before any block has run.
    EXPECT_EQ(smoothingListLength(*e), 1u);
    for (int b = 1; b <= c.blocksToArrive; ++b)
    {
        e->process(nullptr);
        // Exact equality holds because each step is a power of two, so b * step has no rounding.
        EXPECT_EQ(static_cast<float>(mix.value), c.step * static_cast<float>(b)) << "block " << b;
        // The block that lands on the target still leaves the entry listed; it is only dropped by
        // the block after.
        EXPECT_EQ(smoothingListLength(*e), 1u) << "block " << b;
    }
    EXPECT_EQ(static_cast<float>(mix.value), 1.f);
    // This extra block finds nothing left to move, unlinks the parameter and clears its lag.
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(mix.value), 1.f);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_EQ(e->smoothingHead, nullptr);
    EXPECT_FALSE(mix.lag.active);
}

// 48000 gives 8 blocks of 0.125 and 96000 gives 16 blocks of 0.0625: the ramp lasts a fixed time,
// so its block count scales with the rate.
INSTANTIATE_TEST_SUITE_P(SampleRates, AutomationRamp,
                         ::testing::Values(AutomationCase{48000.0, 0.125f, 8},
                                           AutomationCase{96000.0, 0.0625f, 16}));

TEST(AutomationRampAt44100, TakesSevenAndAThirdBlocks)
{
    FakeHost host;
    auto e = makeEngine(host, 44100.0);
    auto &mix = param(*e, kMix);
    // The fixed ramp time is 7.35 blocks at 44100, and the per-block rate is 1 / 7.35 ≈ 0.136054.
    EXPECT_NEAR(mix.lag.blocks, 7.35f, 1e-6f);
    EXPECT_NEAR(mix.lag.rate, 0.136054f, 1e-6f);

    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    runSilentBlocks(*e, 7);
    // Seven steps give about 0.952, so the remaining 0.048 is less than one step.
    EXPECT_NEAR(static_cast<float>(mix.value), 7 * 0.136054f, 1e-5f);
    // The eighth block's remaining distance is below one step: it jumps.
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(mix.value), 1.f);
}

TEST(AutomationRampBeforeActivation, ArrivesInOneBlock)
{
    // A default-built engine with no host and no setSampleRate call counts as not yet activated.
    kestrivale::drevani::Engine e;
    e.handleParamValue(nullptr, kMix, 1.f);
    e.process(nullptr);
    EXPECT_EQ(static_cast<float>(param(e, kMix).value), 1.f);
}

TEST(AutomationRamp, EqualTargetDoesNotRestartButIsStillReported)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    // Three blocks of 0.125 leave the value at 0.375.
    runSilentBlocks(*e, 3);
    drainUI(*e);

    // If this restarted the ramp, the step would be (1 - 0.375) / 8, and the next block would give
    // 0.453125 rather than 0.5.
    e->handleParamValue(nullptr, kMix, 1.f);
    auto reports = drainUI(*e);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, AudioToUIMsg::kParamValue);
    EXPECT_EQ(reports[0].paramId, kMix);
    EXPECT_EQ(reports[0].value, 1.f);

    // Still on the original ramp: the fourth block lands on 0.5.
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.5f);
}

TEST(AutomationRamp, NewTargetRestartsFromTheRampPosition)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    // A new target recomputes the step as distance over the block count: (0 - 0.5) / 8 = -0.0625.
    runSilentBlocks(*e, 4); // at 0.5
    e->handleParamValue(nullptr, kMix, 0.f);
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.5f - 0.0625f);
}

// An edit from 0 to 1: 0.05 per block, done after 19 or 20 blocks whatever
// the sample rate; the value then stays put.
class EditRamp : public ::testing::TestWithParam<double>
{
};

// The edit step is a twentieth of the distance. Float rounding of the running sum can bring it
// within one step of 1 at block 19, and it then lands at once.
TEST_P(EditRamp, GlidesInTwentyBlocksAtAnyRate)
{
    FakeHost host;
    auto e = makeEngine(host, GetParam());
    settle(*e, kMix, 0.f);
    auto &mix = param(*e, kMix);

    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 1.f),
              msg(MainToAudioMsg::kEndGesture, kMix)});
    int arrived = 0;
    // The loop stops at arrival. The cap of 22 blocks ends it if the ramp never arrives.
    for (int b = 1; b <= 22 && arrived == 0; ++b)
    {
        e->process(nullptr);
        float v = mix.value;
        if (v == 1.f)
            arrived = b;
        else
            EXPECT_NEAR(v, 0.05f * static_cast<float>(b), 1e-5f) << "block " << b;
    }
    EXPECT_TRUE(arrived == 19 || arrived == 20) << arrived;
    // Once it arrives, the edit ramp is no longer active.
    EXPECT_FALSE(e->editLag.active);
    runSilentBlocks(*e, 3);
    EXPECT_EQ(static_cast<float>(mix.value), 1.f);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, EditRamp, ::testing::Values(44100.0, 48000.0, 96000.0));

TEST(EditRamp, IntegerParameterTakesTheValueAtOnce)
{
    FakeHost host;
    auto e = makeEngine(host);
    send(*e,
         {msg(MainToAudioMsg::kBeginGesture, kSeed), msg(MainToAudioMsg::kSetValue, kSeed, 1234.f),
          msg(MainToAudioMsg::kEndGesture, kSeed)});
    // The queue alone, with no audio block, is enough to apply the integer value.
    e->processUIQueue(nullptr);
    EXPECT_EQ(static_cast<float>(param(*e, kSeed).value), 1234.f);
    EXPECT_FALSE(e->editLag.active);
}

TEST(EditRamp, SecondEditOfTheSameParameterRetargetsTheRunningRamp)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 1.f)});
    runSilentBlocks(*e, 2);
    // Two blocks into the edit ramp, editLag.current holds the value that was reached.
    float at = e->editLag.current;

    send(*e,
         {msg(MainToAudioMsg::kSetValue, kMix, 0.f), msg(MainToAudioMsg::kSetValue, kMix, 0.5f)});
    e->processUIQueue(nullptr);
    EXPECT_TRUE(e->editLag.active);
    EXPECT_EQ(e->editLag.dest, &param(*e, kMix));
    EXPECT_EQ(e->editLag.current, at);
    EXPECT_EQ(e->editLag.target, 0.5f);
    // A retarget keeps the current position and takes a twentieth of the new remaining distance as
    // its step.
    EXPECT_EQ(e->editLag.step, (0.5f - at) * 0.05f);
}

TEST(EditRamp, EditOfAnotherParameterLandsTheFirstOnItsTarget)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 1.f)});
    runSilentBlocks(*e, 2);

    float sizeBefore = param(*e, kDiffusionSize).value;
    // This edit has no gesture begin; taking it still moves editLag to the new parameter.
    send(*e, {msg(MainToAudioMsg::kSetValue, kDiffusionSize, 0.9f)});
    e->processUIQueue(nullptr);
    // The parameter that was ramping before is written straight to its target when editLag moves
    // away.
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 1.f);
    EXPECT_EQ(e->editLag.dest, &param(*e, kDiffusionSize));
    EXPECT_EQ(e->editLag.current, sizeBefore);
    EXPECT_EQ(e->editLag.target, 0.9f);
}

// Once an edit ramp has ended it must not write again: automation, state
// loads and snaps of the same parameter stand.
TEST(EditRamp, EndedRampNoLongerPinsItsParameter)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    auto &mix = param(*e, kMix);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 1.f),
              msg(MainToAudioMsg::kEndGesture, kMix)});
    // 21 blocks is more than the 20 blocks of the edit ramp, so it has surely ended.
    runSilentBlocks(*e, 21);
    ASSERT_EQ(static_cast<float>(mix.value), 1.f);

    // Automation ramps from its own position (0, not the edited 1) to 0.5.
    e->handleParamValue(nullptr, kMix, 0.5f);
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(mix.value), 0.0625f);
    // Eight more blocks: the ramp lands at the eighth of its blocks and stays at 0.5 from then on.
    runSilentBlocks(*e, 8);
    EXPECT_EQ(static_cast<float>(mix.value), 0.5f);

    // A state load's silent set and snap stay too.
    settle(*e, kMix, 0.25f);
    runSilentBlocks(*e, 2);
    EXPECT_EQ(static_cast<float>(mix.value), 0.25f);
}

TEST(EditRamp, EditWinsOverAutomationOfTheSameParameterInOneBlock)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 1.f)});
    e->process(nullptr);
    // 0.05 is the edit's first step; the automation's first step would have given 0.125.
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.05f);
}

TEST(Smoothing, SetSampleRateStopsEveryRampAtThePresentValue)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    e->handleParamValue(nullptr, kDiffusionSize, 0.f);
    // After two blocks, mix is at 0.25, and size is still ramping toward 0.
    runSilentBlocks(*e, 2);
    EXPECT_EQ(smoothingListLength(*e), 2u);

    e->setSampleRate(96000.0);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_EQ(e->smoothingHead, nullptr);
    for (auto *p : e->patch.params)
    {
        EXPECT_FALSE(p->lag.active);
        EXPECT_EQ(p->lag.current, static_cast<float>(p->value));
        EXPECT_EQ(p->smoothNext, nullptr);
        EXPECT_EQ(p->smoothPrev, nullptr);
    }
    runSilentBlocks(*e, 3);
    // No ramp resumes after setSampleRate, so the value stays where it was stopped.
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.25f);
}

TEST(Smoothing, SnapDropsSettledEntriesAtTheNextBlock)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    e->handleParamValue(nullptr, kDiffusionSize, 0.f);
    e->process(nullptr);
    send(*e, {msg(MainToAudioMsg::kSnapSmoothing)});
    // The snap is taken at this block's start, so the first block's 0.125 stays and nothing jumps
    // to the target.
    e->process(nullptr);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.125f);
}

} // namespace
