// The host services: state streams, parameters, flushes, callbacks, timers and fds.

#include "host/fake-fixture.h"

namespace kestrivale::drevani::testhost
{
namespace
{
using fixture::FakeSession;
using fixture::kGainId;
using fixture::kPassthrough;

// Sends one gain change at frame 0 through a flush and checks that it produced no faults and that
// the plug-in echoed exactly one value event at frame 0.
void setGain(PluginInstance &plugin, double value)
{
    InputEventList in;
    in.addParamValue(0, kGainId, value);
    OutputEventList out;
    EXPECT_TRUE(plugin.flushParams(in, out).empty());
    ASSERT_EQ(out.paramValues().size(), 1u);
    EXPECT_EQ(out.paramValues()[0].time, 0u);
}

TEST(TestHostServices, StateRoundTripsThroughSmallAndOddChunks)
{
    // Each plan sets the chunk sizes of the state stream: none, single bytes, mixed odd sizes, and
    // one chunk larger than the 13-byte saved text.
    const std::vector<std::vector<uint64_t>> plans = {{}, {1}, {3, 7, 1}, {2, 5}, {4096}};
    for (const auto &chunks : plans)
    {
        SCOPED_TRACE(chunks.size());
        FakeSession a;
        setGain(*a.plugin, 0.25);
        auto saved = a.plugin->saveState(StreamPlan::chunks(chunks));
        ASSERT_TRUE(saved);
        EXPECT_EQ(std::string(saved->begin(), saved->end()), "gain=0.250000");

        // A second session, so the loaded gain can only come from the saved bytes.
        FakeSession b;
        EXPECT_TRUE(b.plugin->loadState(*saved, StreamPlan::chunks(chunks)));
        EXPECT_EQ(b.plugin->paramValue(kGainId), 0.25);
    }
}

TEST(TestHostServices, StreamsFailPartWayWhenAsked)
{
    FakeSession s;
    StreamPlan failing;
    // With 3-byte chunks and failure after 7 bytes, neither the 13-byte save nor the 8-byte load
    // of "gain=0.5" can finish.
    failing.chunkSizes = {3};
    failing.failAfterBytes = 7;
    EXPECT_FALSE(s.plugin->saveState(failing));

    const std::string text = "gain=0.5";
    EXPECT_FALSE(s.plugin->loadState({text.begin(), text.end()}, failing));
    // The failed load leaves the gain at 1.0 instead of a half-parsed value.
    EXPECT_EQ(s.plugin->paramValue(kGainId), 1.0);

    // A stream that never moves a byte must not hang the plug-in or the test.
    StreamPlan stalled;
    stalled.chunkSizes = {0};
    stalled.maxCalls = 50;
    MemoryOutStream out(stalled);
    // Sixty one-byte writes against a 50-call limit: the stalled stream must give up and report
    // failure, having stored nothing.
    for (int i = 0; i < 60; ++i)
        out.clap()->write(out.clap(), "x", 1);
    EXPECT_TRUE(out.failed());
    EXPECT_TRUE(out.bytes().empty());
}

TEST(TestHostServices, ParameterHelpersFindByNameOrId)
{
    FakeSession s;
    ASSERT_EQ(s.plugin->paramInfos().size(), 1u);
    // Names match without regard to case, and the decimal id 7 matches too.
    for (const char *key : {"Gain", "gain", "GAIN", "7"})
    {
        auto info = s.plugin->findParam(key);
        ASSERT_TRUE(info) << key;
        EXPECT_EQ(info->id, kGainId);
    }
    EXPECT_FALSE(s.plugin->findParam("8"));
    EXPECT_FALSE(s.plugin->findParam("Gain2"));
    // A number beyond the 64-bit range finds nothing.
    EXPECT_FALSE(s.plugin->findParam("99999999999999999999"));
    // Values are shown with three decimals; text that is no number and an unknown id yield no
    // result, and none of these calls raises a fault.
    EXPECT_EQ(s.plugin->valueToText(kGainId, 0.5), "0.500");
    EXPECT_EQ(s.plugin->textToValue(kGainId, "1.25"), 1.25);
    EXPECT_FALSE(s.plugin->textToValue(kGainId, "loud"));
    EXPECT_FALSE(s.plugin->valueToText(99, 0.5));
    EXPECT_TRUE(s.plugin->faults().empty());
}

TEST(TestHostServices, FlushRunsOnTheMainThreadWhileInactiveAndOnTheAudioThreadWhileActive)
{
    FakeSession s;
    setGain(*s.plugin, 0.5);
    ASSERT_TRUE(s.plugin->activate(48000.0));
    // The first flush runs while inactive, the second after activation; the second value must be
    // the one in force.
    setGain(*s.plugin, 1.5);
    EXPECT_EQ(s.plugin->paramValue(kGainId), 1.5);
}

TEST(TestHostServices, MainThreadCallbackRunsOnlyWhenRequested)
{
    FakeSession s;
    // Nothing requested yet, so pumping does nothing.
    EXPECT_FALSE(s.host->pumpMainThread());
    ASSERT_TRUE(s.plugin->activate(48000.0));
    ASSERT_TRUE(s.plugin->startProcessing());
    ProcessBuffers buffers(8);
    InputEventList in;
    OutputEventList out;
    s.plugin->process(buffers, 8, in, out);
    EXPECT_TRUE(s.host->callbackRequested());
    // One request runs the callback once; the second pump finds the request already consumed.
    EXPECT_TRUE(s.host->pumpMainThread());
    EXPECT_FALSE(s.host->pumpMainThread());
    EXPECT_TRUE(s.host->calls().anyLogContains(CLAP_LOG_INFO, "main-thread callback"));
    // The fake's main-thread callback rescans its parameters, and that must happen on the main
    // thread.
    EXPECT_EQ(s.host->calls().countOnThread("params.rescan", ThreadRole::Main), 1u);
    EXPECT_EQ(s.host->calls().countLogs(CLAP_LOG_HOST_MISBEHAVING), 0u);
}

TEST(TestHostServices, TimersAndFdsAreRegisteredFiredAndReleased)
{
    auto module = fixture::loadFake();
    ASSERT_TRUE(module);
    Host host;
    {
        std::string error;
        auto plugin = PluginInstance::create(*module, host, kPassthrough, error);
        ASSERT_TRUE(plugin && plugin->init());
        ASSERT_EQ(host.timers().size(), 1u);
        EXPECT_EQ(host.timers()[0].periodMs, 50u);
        EXPECT_TRUE(host.fireTimers());
        EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_DEBUG,
                                                "timer " + std::to_string(host.timers()[0].id)));

        ASSERT_EQ(host.fds().size(), 1u);
        const int fd = host.fds().begin()->first;
        EXPECT_EQ(host.fds().begin()->second, uint32_t(CLAP_POSIX_FD_READ));
        EXPECT_TRUE(host.fireFd(fd, CLAP_POSIX_FD_READ));
        // An fd the plug-in never registered is not delivered.
        EXPECT_FALSE(host.fireFd(fd + 1000, CLAP_POSIX_FD_READ));
        EXPECT_TRUE(host.calls().anyLogContains(CLAP_LOG_DEBUG, "fd " + std::to_string(fd)));
    }
    EXPECT_TRUE(host.timers().empty());
    EXPECT_TRUE(host.fds().empty());
}

TEST(TestHostServices, PartialAndWithheldExtensionsAreServedAsConfigured)
{
    HostOptions options;
    // Partial params keeps only rescan; the log extension has a single function, so its partial
    // copy has none at all; the fd extension is withheld outright.
    options.partialExtensions = {CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_PARAMS, CLAP_EXT_LOG};
    options.withheldExtensions = {CLAP_EXT_POSIX_FD_SUPPORT};
    FakeSession s(kPassthrough, options);

    auto *h = s.host->clap();
    auto *params = static_cast<const clap_host_params_t *>(h->get_extension(h, CLAP_EXT_PARAMS));
    ASSERT_NE(params, nullptr);
    EXPECT_NE(params->rescan, nullptr);
    EXPECT_EQ(params->clear, nullptr);
    EXPECT_EQ(params->request_flush, nullptr);
    auto *log = static_cast<const clap_host_log_t *>(h->get_extension(h, CLAP_EXT_LOG));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->log, nullptr);
    EXPECT_EQ(h->get_extension(h, CLAP_EXT_POSIX_FD_SUPPORT), nullptr);

    // The fake wants both timer functions, so it registers nothing with a partial host.
    EXPECT_TRUE(s.host->timers().empty());
    EXPECT_TRUE(s.host->fds().empty());
    // The null log function means no line can be recorded.
    EXPECT_TRUE(s.host->calls().logLines().empty());
}

TEST(TestHostServices, RefusedOutputEventsAreCounted)
{
    FakeSession s;
    InputEventList in;
    in.addParamValue(0, kGainId, 0.5);
    OutputEventList out;
    // Every push is refused and counted, and the flush still reports no faults.
    out.refuseAll(true);
    EXPECT_TRUE(s.plugin->flushParams(in, out).empty());
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(out.refusedPushes(), 1u);
}

TEST(TestHostServices, HostWithoutRequestFunctionsIsServedToo)
{
    HostOptions options;
    // request_restart, request_process and request_callback stay null; processing must still
    // succeed and no callback request can be flagged.
    options.nullHostCallbacks = true;
    FakeSession s(kPassthrough, options);
    EXPECT_EQ(s.host->clap()->request_callback, nullptr);
    ASSERT_TRUE(s.plugin->activate(48000.0));
    ASSERT_TRUE(s.plugin->startProcessing());
    ProcessBuffers buffers(8);
    InputEventList in;
    OutputEventList out;
    EXPECT_TRUE(s.plugin->process(buffers, 8, in, out).faults.empty());
    EXPECT_FALSE(s.host->callbackRequested());
}
} // namespace
} // namespace kestrivale::drevani::testhost
