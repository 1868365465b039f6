// The audio road through the built plug-in: sample rates, call sizes, host
// events, flushes, sleep and tail, each call checked by the test host (no
// NaN, infinite or subnormal output, nothing written past the frame count,
// input untouched).

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using ProcessTest = PluginTest;

std::vector<float> noise(std::size_t frames, uint32_t seed, float level = 0.5f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-level, level);
    std::vector<float> v(frames);
    for (auto &x : v)
        x = d(rng);
    return v;
}

std::string firstFault(const RenderResult &r)
{
    return r.faults.empty() ? "" : r.faults.front();
}

bool anyNonZero(const std::vector<float> &v)
{
    return std::any_of(v.begin(), v.end(), [](float x) { return x != 0.f; });
}

TEST_F(ProcessTest, EveryRateAndCallSizeGivesCleanOutput)
{
    const std::vector<double> rates{8000,   11025,  44100,  48000,    96000,
                                    192000, 384000, 768000, 1234.5678};
    const auto left = noise(12000, 1), right = noise(12000, 2);
    const std::vector<TimedParamValue> automation{
        {0, 500, 0.8}, {777, 504, 0.9}, {3001, 506, 0.2}, {5000, 508, 1}, {7003, 509, 99}};
    for (double rate : rates)
    {
        for (auto plan : {BlockPlan::sequence({1, 7, 8, 17, 64, 100, 512, 2027, 0}),
                          BlockPlan::random(static_cast<uint32_t>(rate))})
        {
            Host host;
            auto plugin = activated(host, rate);
            ASSERT_TRUE(plugin);
            const auto r = renderOffline(*plugin, left, right, plan, automation, 6000);
            EXPECT_TRUE(r.faults.empty()) << rate << " Hz: " << firstFault(r);
            EXPECT_EQ(std::count(r.statuses.begin(), r.statuses.end(), CLAP_PROCESS_ERROR), 0)
                << rate << " Hz";
            EXPECT_TRUE(anyNonZero(r.left) && anyNonZero(r.right)) << rate << " Hz";
        }
    }
}

TEST_F(ProcessTest, ZeroFrameCallsTakeTheirEventsAndWriteNothing)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());
    ProcessBuffers buffers(256);
    InputEventList in;
    in.addParamValue(0, 500, 0.9);
    OutputEventList out;
    const auto r = plugin->process(buffers, 0, in, out);
    EXPECT_TRUE(r.status == CLAP_PROCESS_CONTINUE || r.status == CLAP_PROCESS_SLEEP);
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();

    in.clear();
    EXPECT_TRUE(plugin->process(buffers, 256, in, out).faults.empty());
    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.9, 1e-6);
}

TEST_F(ProcessTest, AutomationAtTheFirstAndLastFrameBothArrive)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());
    ProcessBuffers buffers(64);
    InputEventList in;
    in.addParamValue(0, 500, 0.25);
    in.addParamValue(63, 504, 0.5);
    in.addParamValue(63, 509, 4242);
    OutputEventList out;
    EXPECT_TRUE(plugin->process(buffers, 64, in, out).faults.empty());
    in.clear();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(plugin->process(buffers, 64, in, out).faults.empty());
    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.25, 1e-6);
    EXPECT_NEAR(plugin->paramValue(504).value_or(-1), 0.5, 1e-6);
    EXPECT_EQ(plugin->paramValue(509).value_or(-1), 4242);
}

TEST_F(ProcessTest, ForeignEventsAndUnknownIdsChangeNothing)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());
    ProcessBuffers buffers(128);
    InputEventList in;
    clap_event_param_value foreign{};
    foreign.header = {sizeof(foreign), 0, 1, CLAP_EVENT_PARAM_VALUE, 0};
    foreign.param_id = 500;
    foreign.value = 0.0;
    in.addRaw(foreign.header);
    clap_event_header shortEvent{sizeof(clap_event_header), 1, CLAP_CORE_EVENT_SPACE_ID,
                                 CLAP_EVENT_PARAM_VALUE, 0};
    in.addRaw(shortEvent);
    in.addParamValue(2, 999, 0.0);
    in.addParamValue(2, 501, 0.0, reinterpret_cast<void *>(uintptr_t(0x1234)));
    // Cookies the plug-in did hand out, but not for these ids, or not quite
    // its own addresses.
    void *mixCookie = plugin->findParam("500")->cookie;
    void *delayCookie = plugin->findParam("503")->cookie;
    in.addParamValue(2, 502, 0.125, mixCookie);
    in.addParamValue(2, 503, 0.25, static_cast<char *>(delayCookie) + 4);
    in.addParamValue(2, 504, 0.375, static_cast<char *>(mixCookie) - 4096);
    in.addParamMod(3, 500, 0.5);
    in.addGesture(4, 500, true);
    in.addNoteOn(5, 60, 1.0);
    OutputEventList out;
    EXPECT_TRUE(plugin->process(buffers, 128, in, out).faults.empty());
    in.clear();
    EXPECT_TRUE(plugin->process(buffers, 128, in, out).faults.empty());

    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.43, 1e-6);
    // A cookie the plug-in never handed out for that id is not followed:
    // the id decides.
    EXPECT_EQ(plugin->paramValue(501).value_or(-1), 0.0);
    EXPECT_EQ(plugin->paramValue(502).value_or(-1), 0.125);
    EXPECT_EQ(plugin->paramValue(503).value_or(-1), 0.25);
    EXPECT_EQ(plugin->paramValue(504).value_or(-1), 0.375);
}

// A host that sets values while the plug-in is inactive (a project being
// loaded) must find them in place after activation, not lost to it.
TEST_F(ProcessTest, FlushWhileInactiveSetsValuesThatActivationKeeps)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin->init());
    InputEventList in;
    in.addParamValue(0, 500, 0.2);
    in.addParamValue(0, 508, 1);
    OutputEventList out;
    EXPECT_TRUE(plugin->flushParams(in, out).empty());
    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.2, 1e-6);
    EXPECT_EQ(plugin->paramValue(508).value_or(-1), 1.0);

    ASSERT_TRUE(plugin->activate(48000.0));
    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.2, 1e-6);

    // Active but not processing: the flush runs on the audio side and the
    // value follows once audio runs.
    in.clear();
    in.addParamValue(0, 510, 0.5);
    EXPECT_TRUE(plugin->flushParams(in, out).empty());
    ASSERT_TRUE(plugin->startProcessing());
    ProcessBuffers buffers(256);
    InputEventList none;
    EXPECT_TRUE(plugin->process(buffers, 256, none, out).faults.empty());
    EXPECT_NEAR(plugin->paramValue(510).value_or(-1), 0.5, 1e-6);
    EXPECT_NEAR(plugin->paramValue(500).value_or(-1), 0.2, 1e-6);
}

TEST_F(ProcessTest, SleepsAndReportsNoTailOnceTheReverbIsQuiet)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin);
    std::vector<float> impulse(4800, 0.f);
    impulse[0] = 1.f;
    const auto ringing = renderOffline(*plugin, impulse, impulse, BlockPlan::fixed(480));
    EXPECT_EQ(ringing.statuses.back(), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(plugin->tail().value_or(0), UINT32_MAX);

    const auto quiet = renderOffline(*plugin, {}, {}, BlockPlan::fixed(480), {}, 48000 * 30, true);
    EXPECT_TRUE(quiet.faults.empty()) << firstFault(quiet);
    ASSERT_EQ(quiet.statuses.back(), CLAP_PROCESS_SLEEP);
    EXPECT_EQ(plugin->tail().value_or(1), 0u);

    // Silence on a sleeping reverb stays silence.
    ProcessBuffers buffers(64);
    InputEventList in;
    OutputEventList out;
    EXPECT_EQ(plugin->process(buffers, 64, in, out).status, CLAP_PROCESS_SLEEP);
    EXPECT_EQ(buffers.output(0)[0], 0.f);
}

// One input channel feeds both reverb inputs; channels past the second are
// not used.
TEST_F(ProcessTest, InputChannelCountsBeyondStereo)
{
    const auto signal = noise(2048, 9);
    auto renderWith = [&](uint32_t inputChannels, bool duplicateToRight)
    {
        Host host;
        auto plugin = activated(host);
        EXPECT_TRUE(plugin && plugin->startProcessing());
        ProcessBuffers buffers(2048, inputChannels);
        for (uint32_t c = 0; c < inputChannels; ++c)
            for (std::size_t i = 0; i < signal.size(); ++i)
                buffers.input(c)[i] = c == 0 || (c == 1 && duplicateToRight) ? signal[i] : 0.75f;
        InputEventList in;
        OutputEventList out;
        const auto r = plugin->process(buffers, 2048, in, out);
        EXPECT_TRUE(r.faults.empty()) << (r.faults.empty() ? "" : r.faults.front());
        return std::vector<float>(buffers.output(1), buffers.output(1) + 2048);
    };
    const auto stereo = renderWith(2, true);
    EXPECT_EQ(renderWith(1, false), stereo);
    EXPECT_EQ(renderWith(4, true), stereo);
}

// Hosts with odd or varying call sizes must hear exactly what a host calling
// in blocks of 64 hears: every input frame reaches the reverb once and no
// padding silence reaches the output.
TEST_F(ProcessTest, OutputDoesNotDependOnTheHostsCallSizes)
{
    // A burst that wakes the fresh, idle reverb in the middle of a block (its
    // first frames are below the silence threshold), a gap of exact silence,
    // a second burst starting off the 8-frame grid, with automation throughout.
    const std::size_t burst = 24000, gap = 72000, onset = burst + gap + 5;
    auto left = noise(onset + burst, 3), right = noise(onset + burst, 4);
    for (std::size_t i = 0; i < 5; ++i)
    {
        left[i] = 3e-8f;
        right[i] = -3e-8f;
    }
    std::fill(left.begin() + burst, left.begin() + onset, 0.f);
    std::fill(right.begin() + burst, right.begin() + onset, 0.f);
    const std::vector<TimedParamValue> automation{
        {0, 500, 0.7},   {1003, 501, 0.6},      {4099, 506, 0.3},      {9001, 504, 0.85},
        {15007, 508, 1}, {onset + 3, 505, 0.2}, {onset + 811, 509, 12}};

    auto renderPlan = [&](BlockPlan plan)
    {
        Host host;
        auto plugin = activated(host);
        EXPECT_TRUE(plugin);
        auto r = renderOffline(*plugin, left, right, plan, automation, 24000);
        EXPECT_TRUE(r.faults.empty()) << firstFault(r);
        return r;
    };
    const auto reference = renderPlan(BlockPlan::fixed(64));
    for (auto plan : {BlockPlan::fixed(1), BlockPlan::fixed(7), BlockPlan::fixed(100),
                      BlockPlan::random(11), BlockPlan::sequence({3, 0, 500, 13, 8, 2027})})
    {
        const auto got = renderPlan(plan);
        ASSERT_EQ(got.left.size(), reference.left.size());
        std::size_t firstDiff = 0;
        while (firstDiff < got.left.size() && got.left[firstDiff] == reference.left[firstDiff] &&
               got.right[firstDiff] == reference.right[firstDiff])
            ++firstDiff;
        EXPECT_EQ(firstDiff, got.left.size())
            << "first differing frame, call sizes starting with " << got.blockSizes.front();
    }
}

} // namespace
} // namespace drevani_clap_tests
