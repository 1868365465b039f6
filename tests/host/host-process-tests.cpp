// Process calls: block sizes, events, threads and the checks after every call.

#include "host/fake-fixture.h"

#include <cmath>

namespace kestrivale::drevani::testhost
{
namespace
{
using fixture::FakeSession;
using fixture::kGainId;
using fixture::kPassthrough;

// Sawtooth of period 200 running from -scale up to 0.99 * scale: i = 0 gives -scale, i = 100 gives
// 0, i = 199 gives 0.99 * scale, so any shifted or dropped frame changes the output.
std::vector<float> ramp(std::size_t n, float scale)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = scale * float(int(i % 200) - 100) / 100.f;
    return v;
}

// Label and factory for one block plan, so every case builds its own fresh plan.
struct PlanCase
{
    const char *name;
    BlockPlan (*make)();
};

TEST(TestHostProcess, PassthroughIsCleanForEveryBlockPlan)
{
    // Sizes mix single frames, odd counts, powers of two and sizes that do not divide the 5000
    // input frames evenly, such as 2027 (5000 = 2 × 2027 + 946).
    const PlanCase cases[] = {
        {"1", [] { return BlockPlan::fixed(1); }},
        {"7", [] { return BlockPlan::fixed(7); }},
        {"8", [] { return BlockPlan::fixed(8); }},
        {"17", [] { return BlockPlan::fixed(17); }},
        {"64", [] { return BlockPlan::fixed(64); }},
        {"100", [] { return BlockPlan::fixed(100); }},
        {"512", [] { return BlockPlan::fixed(512); }},
        {"2027", [] { return BlockPlan::fixed(2027); }},
        {"with zero-frame calls",
         [] {
             return BlockPlan::sequence({0, 5, 0, 33});
         }},
        {"random", [] { return BlockPlan::random(1234); }},
    };
    const auto left = ramp(5000, 0.5f);
    const auto right = ramp(5000, -0.25f);
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh session per plan, so no state or log line from an earlier plan reaches this one.
        FakeSession s;
        ASSERT_TRUE(s.plugin->activate(48000.0));
        auto r = renderOffline(*s.plugin, left, right, c.make());
        EXPECT_TRUE(r.faults.empty()) << r.faults.front();
        ASSERT_EQ(r.left.size(), left.size());
        // Exact float equality: a passthrough must copy every sample bit for bit.
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.right, right);
        for (auto st : r.statuses)
            EXPECT_EQ(st, CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(s.host->calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 0u)
            << s.host->calls().describeLogs();
    }
}

TEST(TestHostProcess, AutomationArrivesAtItsFrameAcrossCallBoundaries)
{
    FakeSession s;
    ASSERT_TRUE(s.plugin->activate(48000.0));
    const std::vector<float> ones(300, 1.f);
    // 100-frame calls: frame 0 is the first of a call, 199 the last of one, 250 inside one.
    auto r = renderOffline(*s.plugin, ones, ones, BlockPlan::fixed(100),
                           {{0, kGainId, 0.5}, {199, kGainId, 2.0}, {250, kGainId, 0.0}});
    ASSERT_TRUE(r.faults.empty()) << r.faults.front();
    // Input is all ones, so each output sample equals the gain in force at its frame: 0.5 up to
    // frame 198, 2.0 from 199 to 249, 0.0 from 250.
    EXPECT_EQ(r.left[0], 0.5f);
    EXPECT_EQ(r.left[198], 0.5f);
    EXPECT_EQ(r.left[199], 2.0f);
    EXPECT_EQ(r.right[249], 2.0f);
    EXPECT_EQ(r.right[250], 0.0f);
    EXPECT_EQ(r.outputEvents, 3u);
}

TEST(TestHostProcess, ProcessRunsOnTheAudioThreadAndCallbacksAreRecordedThere)
{
    // Both dispatch modes must record the plug-in's request_callback as coming from the audio
    // thread, exactly once per 64-frame call.
    for (auto dispatch : {Dispatch::AudioThread, Dispatch::Inline})
    {
        FakeSession s;
        s.plugin->setDispatch(dispatch);
        ASSERT_TRUE(s.plugin->activate(44100.0));
        ASSERT_TRUE(s.plugin->startProcessing());
        ProcessBuffers buffers(64);
        InputEventList in;
        OutputEventList out;
        auto r = s.plugin->process(buffers, 64, in, out);
        EXPECT_TRUE(r.faults.empty());
        EXPECT_GT(s.host->calls().audioThreadChecks.load(), 0u);
        EXPECT_EQ(s.host->calls().countOnThread("host.request_callback", ThreadRole::Audio), 1u);
        EXPECT_EQ(s.host->calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 0u)
            << s.host->calls().describeLogs();
        // Inline dispatch gives the role back.
        EXPECT_EQ(currentThreadRole(), ThreadRole::Main);
    }
}

TEST(TestHostProcess, WrongThreadCallsReachThePluginFromRealThreads)
{
    FakeSession s;
    // The raw CLAP activate is called on the host's audio thread, bypassing the instance wrapper,
    // so the plug-in itself has to notice and log that it is off the main thread.
    s.host->audioThread().run(
        [&] { s.plugin->plugin()->activate(s.plugin->plugin(), 48000.0, 1, 512); });
    runOnOtherThread([&] { s.plugin->plugin()->deactivate(s.plugin->plugin()); });
    const auto lines = s.host->calls().logLines();
    bool sawAudio = false;
    for (const auto &l : lines)
        sawAudio |= l.severity == CLAP_LOG_HOST_MISBEHAVING && l.thread == ThreadRole::Audio &&
                    l.message == "activate off the main thread";
    EXPECT_TRUE(sawAudio) << s.host->calls().describeLogs();
}

TEST(TestHostProcess, EveryLiveHostKeepsItsThreadTheMainThread)
{
    // The test thread starts with no role; while at least one Host is alive it counts as the main
    // thread, whichever Host is destroyed first, and a ThreadRoleScope overrides that only until
    // it ends.
    ASSERT_EQ(currentThreadRole(), ThreadRole::Other);
    auto first = std::make_unique<Host>();
    auto second = std::make_unique<Host>();
    first.reset(); // not in reverse order of construction
    EXPECT_EQ(currentThreadRole(), ThreadRole::Main);
    {
        ThreadRoleScope audio(ThreadRole::Audio);
        EXPECT_EQ(currentThreadRole(), ThreadRole::Audio);
    }
    EXPECT_EQ(currentThreadRole(), ThreadRole::Main);
    second.reset();
    EXPECT_EQ(currentThreadRole(), ThreadRole::Other);
    // A newly started thread also has no role.
    runOnOtherThread([] { EXPECT_EQ(currentThreadRole(), ThreadRole::Other); });
}

struct FaultCase
{
    const char *pluginId;
    const char *expected;
};

TEST(TestHostProcess, ChecksCatchEveryKindOfBadOutput)
{
    const FaultCase cases[] = {
        {"org.kestrivale.test.fault.overrun", "write outside the frame count"},
        {"org.kestrivale.test.fault.writes-before",
         "write outside the frame count: output channel 1 frame -1"},
        {"org.kestrivale.test.fault.nan", "NaN"},
        {"org.kestrivale.test.fault.infinite", "infinite sample"},
        {"org.kestrivale.test.fault.subnormal", "subnormal sample"},
        {"org.kestrivale.test.fault.writes-input", "input buffer changed"},
        {"org.kestrivale.test.fault.skips-frame", "channel 0 frame 16"},
        {"org.kestrivale.test.fault.unsorted-events", "before the previous event"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pluginId);
        FakeSession s(c.pluginId);
        ASSERT_TRUE(s.plugin);
        ASSERT_TRUE(s.plugin->activate(48000.0));
        ASSERT_TRUE(s.plugin->startProcessing());
        // The buffers hold 32 frames but the call asks for 17, so frames 17 to 31 exist for the
        // checks to find stray writes in; frame 16 is the last frame the call covers.
        ProcessBuffers buffers(32);
        InputEventList in;
        OutputEventList out;
        auto r = s.plugin->process(buffers, 17, in, out);
        ASSERT_FALSE(r.faults.empty());
        bool found = false;
        // Any fault containing the expected text counts, since one bad plug-in can trip several
        // checks.
        for (const auto &f : r.faults)
            found |= f.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << r.faults.front();
        // The faults of this single call are also the instance's whole fault list.
        EXPECT_EQ(s.plugin->faults().size(), r.faults.size());
    }
}

TEST(TestHostProcess, ZeroFrameCallsDeliverEventsAndMoveNoAudio)
{
    FakeSession s;
    ASSERT_TRUE(s.plugin->activate(48000.0));
    ASSERT_TRUE(s.plugin->startProcessing());
    ProcessBuffers buffers(8);
    InputEventList in;
    in.addParamValue(0, kGainId, 0.75);
    OutputEventList out;
    auto r = s.plugin->process(buffers, 0, in, out);
    EXPECT_EQ(r.status, CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(r.faults.empty());
    // The event at frame 0 still takes effect, while steady time stays 0 because no frames
    // advanced.
    EXPECT_EQ(s.plugin->paramValue(kGainId), 0.75);
    EXPECT_EQ(s.plugin->steadyTime(), 0);
}

TEST(TestHostProcess, ARefusedCallIsCheckedOnlyForStraySamples)
{
    FakeSession s;
    // Never activated: the plug-in refuses and writes nothing.
    ProcessBuffers buffers(16);
    InputEventList in;
    OutputEventList out;
    auto r = s.plugin->process(buffers, 16, in, out);
    EXPECT_EQ(r.status, CLAP_PROCESS_ERROR);
    // The refused call produces no faults because nothing was written; the plug-in's complaint
    // appears only as a host-misbehaving log line.
    EXPECT_TRUE(r.faults.empty());
    EXPECT_TRUE(
        s.host->calls().anyLogContains(CLAP_LOG_HOST_MISBEHAVING, "process while inactive"));
}

TEST(TestHostProcess, InputEventsStaySortedByTime)
{
    InputEventList in;
    in.addParamValue(9, 1, 0.0);
    in.addGesture(3, 1, true);
    in.addParamValue(3, 2, 0.0);
    // Header fields are size, time 0, space id 77, type 1 and flags 0, so this event sorts to the
    // front.
    clap_event_header_t foreign{sizeof(clap_event_header_t), 0, 77, 1, 0};
    in.addRaw(foreign);
    ASSERT_EQ(in.size(), 4u);
    // Ordering is by time with ties kept in insertion order: the gesture and the value both at
    // frame 3 stay in the order they were added, and the frame-9 value ends last.
    EXPECT_EQ(in.at(0)->space_id, 77);
    EXPECT_EQ(in.at(1)->type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(in.at(2)->type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(in.at(3)->time, 9u);
    // Index 4 equals the size, so the get returns null and is counted as an out-of-range request.
    EXPECT_EQ(in.clap()->get(in.clap(), 4), nullptr);
    EXPECT_EQ(in.outOfRangeGets(), 1u);
}
} // namespace
} // namespace kestrivale::drevani::testhost
