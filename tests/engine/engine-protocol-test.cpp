// The message protocol: what each main-to-audio message does, the host
// events and editor reports it produces, full refreshes and rescans.
#include "engine-test-support.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace
{
using namespace drevani_test;

// Mix ramps when edited, while Seed takes integer values at once; the tests below use both.
constexpr std::uint32_t kMix = 500;
constexpr std::uint32_t kSeed = 509;

// These sizes pin the CLAP event layouts whose header.size fields the first protocol test checks.
static_assert(sizeof(clap_event_header) == 16);
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(sizeof(clap_event_param_value) == 56);

TEST(Protocol, EditSendsGestureAndValueEventsToTheHost)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    EventSink sink;
    send(*e, {msg(MainToAudioMsg::kBeginGesture, kMix), msg(MainToAudioMsg::kSetValue, kMix, 0.25f),
              msg(MainToAudioMsg::kEndGesture, kMix)});
    // A sink passed to processUIQueue receives one host event per gesture or value message, in
    // queue order.
    e->processUIQueue(sink.out());

    ASSERT_EQ(sink.events.size(), 3u);
    auto begin = sink.as<clap_event_param_gesture>(0);
    // Each event carries its own struct size in header.size, along with time 0, the core event
    // space and no flags.
    EXPECT_EQ(begin.header.size, 20u);
    EXPECT_EQ(begin.header.time, 0u);
    EXPECT_EQ(begin.header.space_id, CLAP_CORE_EVENT_SPACE_ID);
    EXPECT_EQ(begin.header.type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(begin.header.flags, 0u);
    EXPECT_EQ(begin.param_id, kMix);

    auto value = sink.as<clap_event_param_value>(1);
    EXPECT_EQ(value.header.size, 56u);
    EXPECT_EQ(value.header.time, 0u);
    EXPECT_EQ(value.header.space_id, CLAP_CORE_EVENT_SPACE_ID);
    EXPECT_EQ(value.header.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(value.header.flags, 0u);
    EXPECT_EQ(value.param_id, kMix);
    // The cookie is the address of the engine's own Mix parameter entry.
    EXPECT_EQ(value.cookie, &param(*e, kMix));
    // A value of -1 in note_id, port_index, channel and key is the CLAP wildcard: the value
    // applies to every note, port, channel and key.
    EXPECT_EQ(value.note_id, -1);
    EXPECT_EQ(value.port_index, -1);
    EXPECT_EQ(value.channel, -1);
    EXPECT_EQ(value.key, -1);
    EXPECT_EQ(value.value, 0.25);

    auto end = sink.as<clap_event_param_gesture>(2);
    EXPECT_EQ(end.header.type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(end.param_id, kMix);
    // The begin and end balance each other, so the gesture count returns to zero.
    EXPECT_EQ(e->editGestureCount, 0);

    // The first change of a clean patch is reported once.
    auto reports = drainUI(*e);
    // The edited value is not echoed back to the editor; only the changed flag goes out, with
    // paramId 1 meaning dirty.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, AudioToUIMsg::kChangedFlag);
    EXPECT_EQ(reports[0].paramId, 1u);
    EXPECT_TRUE(e->patch.dirty);
}

TEST(Protocol, GestureIdsPassUnchecked)
{
    FakeHost host;
    auto e = makeEngine(host);
    EventSink sink;
    // An end with no begin, for an id that does not exist, still reaches the host unchanged. It
    // drives editGestureCount to -1, since there is no id check and no floor at zero.
    send(*e, {msg(MainToAudioMsg::kEndGesture, 999)});
    e->processUIQueue(sink.out());
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.as<clap_event_param_gesture>(0).param_id, 999u);
    EXPECT_EQ(e->editGestureCount, -1);
}

TEST(Protocol, IntegerEditIsImmediateButStillReportedAndMarksChanged)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    EventSink sink;
    send(*e,
         {msg(MainToAudioMsg::kBeginGesture, kSeed), msg(MainToAudioMsg::kSetValue, kSeed, 77.f),
          msg(MainToAudioMsg::kEndGesture, kSeed)});
    e->processUIQueue(sink.out());
    // Seed takes 77 at once with no ramp, yet it still sends its value event and dirties the
    // patch.
    EXPECT_EQ(static_cast<float>(param(*e, kSeed).value), 77.f);
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.as<clap_event_param_value>(1).value, 77.0);
    EXPECT_TRUE(e->patch.dirty);
}

TEST(Protocol, SilentSetSendsNoHostEventAndChangedFlagFollowsCleanMessages)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    EventSink sink;

    // The sequence is two silent sets on a clean patch, then kPatchIsClean, then another silent
    // set.
    send(*e,
         {msg(MainToAudioMsg::kSetValueSilently, kMix, 0.3f),
          msg(MainToAudioMsg::kSetValueSilently, kMix, 0.4f), msg(MainToAudioMsg::kPatchIsClean),
          msg(MainToAudioMsg::kSetValueSilently, kSeed, 5.f)});
    e->processUIQueue(sink.out());
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.4f);

    auto reports = drainUI(*e);
    // The reports go as follows. The first set sends dirty (1). The second set, with the patch
    // already dirty, sends nothing. kPatchIsClean sends clean (0). The set after it sends dirty
    // (1) again.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].type, AudioToUIMsg::kChangedFlag);
    EXPECT_EQ(reports[0].paramId, 1u);
    EXPECT_EQ(reports[1].type, AudioToUIMsg::kChangedFlag);
    EXPECT_EQ(reports[1].paramId, 0u);
    EXPECT_EQ(reports[2].type, AudioToUIMsg::kChangedFlag);
    EXPECT_EQ(reports[2].paramId, 1u);
}

TEST(Protocol, LongPatchNameIsCutTo255Bytes)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    // A 300-byte name has 'x' at index 254, which must be the last byte kept. The name is cut to
    // 255 bytes plus a terminator.
    std::string longName(300, 'n');
    longName[254] = 'x';
    send(*e, {msg(MainToAudioMsg::kSetPatchName, 0, 0.f, longName.c_str())});
    e->processUIQueue(nullptr);

    EXPECT_EQ(std::string(e->patch.name), longName.substr(0, 255));
    EXPECT_EQ(e->patch.name[255], '\0');
    auto reports = drainUI(*e);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, AudioToUIMsg::kPatchName);
    // The name report carries its own text pointer, which must not be null.
    ASSERT_NE(reports[0].text, nullptr);
    EXPECT_EQ(std::string(reports[0].text), longName.substr(0, 255));
}

TEST(Protocol, NameReportKeepsItsTextWhenTheNameChangesAgain)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    // Two renames in one drain each keep their own report text: the first report still reads First
    // after the name has become Second.
    send(*e, {msg(MainToAudioMsg::kSetPatchName, 0, 0.f, "First"),
              msg(MainToAudioMsg::kSetPatchName, 0, 0.f, "Second")});
    e->processUIQueue(nullptr);
    auto reports = drainUI(*e);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_STREQ(reports[0].text, "First");
    EXPECT_STREQ(reports[1].text, "Second");
    EXPECT_STREQ(e->patch.name, "Second");
}

TEST(Protocol, UnknownTypesAndIdsChangeNothing)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    EventSink sink;
    // An unknown type 13, an all-ones type, a set on unknown id 999 and a silent set on id 42 are
    // all dropped. They produce no host event, no report, no dirty flag and no change to Mix,
    // which keeps its 0.43.
    send(*e, {msg(13), msg(0xFFFFFFFFu, kMix, 1.f), msg(MainToAudioMsg::kSetValue, 999, 1.f),
              msg(MainToAudioMsg::kSetValueSilently, 42, 1.f)});
    e->processUIQueue(sink.out());
    EXPECT_TRUE(sink.events.empty());
    EXPECT_TRUE(drainUI(*e).empty());
    EXPECT_FALSE(e->patch.dirty);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.43f);
}

TEST(Protocol, StopAudioSilencesBlocksFreezesRampsAndLandsTheEdit)
{
    FakeHost host;
    auto e = makeEngine(host);
    // Mix is settled at 0. Then 501 gets an open edit toward 0.9, and Mix gets a host ramp toward
    // 1, before audio is stopped.
    settle(*e, kMix, 0.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, 501), msg(MainToAudioMsg::kSetValue, 501, 0.9f)});
    e->process(nullptr);
    e->handleParamValue(nullptr, kMix, 1.f);
    send(*e, {msg(MainToAudioMsg::kStopAudio)});

    auto loud = Block::constant(0.5f);
    // While audio is stopped, three blocks of loud input all output exact zeros on both channels.
    for (int b = 0; b < 3; ++b)
    {
        runBlock(*e, loud);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(e->output[0][i], 0.f);
            EXPECT_EQ(e->output[1][i], 0.f);
        }
    }
    // Stopping lands the open edit on 501 at its target and ends the edit lag, but it freezes the
    // Mix host ramp at 0.
    EXPECT_EQ(static_cast<float>(param(*e, 501).value), 0.9f);
    EXPECT_FALSE(e->editLag.active);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.f);

    send(*e, {msg(MainToAudioMsg::kStartAudio)});
    runBlock(*e, loud);
    // After restarting, one block moves Mix from 0 to 0.125 on its way to 1.
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.125f);
}

// Reports of a full refresh: eleven values in host order, then name,
// changed flag and sample rate.
void expectFullRefresh(const std::vector<AudioToUIMsg> &r, std::size_t at, Engine &e, double rate)
{
    // Host order puts 510 second, after 500 and before 501 to 509.
    const std::uint32_t order[] = {500, 510, 501, 502, 503, 504, 505, 506, 507, 508, 509};
    // at + 14 covers eleven values plus the name, the changed flag and the sample rate.
    ASSERT_GE(r.size(), at + 14);
    for (std::size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ(r[at + i].type, AudioToUIMsg::kParamValue);
        EXPECT_EQ(r[at + i].paramId, order[i]);
        EXPECT_EQ(r[at + i].value, static_cast<float>(param(e, order[i]).value));
    }
    EXPECT_EQ(r[at + 11].type, AudioToUIMsg::kPatchName);
    EXPECT_STREQ(r[at + 11].text, e.patch.name);
    EXPECT_EQ(r[at + 12].type, AudioToUIMsg::kChangedFlag);
    // The flag's paramId mirrors patch.dirty: 1 when dirty, 0 when clean.
    EXPECT_EQ(r[at + 12].paramId, e.patch.dirty ? 1u : 0u);
    EXPECT_EQ(r[at + 13].type, AudioToUIMsg::kSampleRate);
    // The sample rate travels in the report's float value field.
    EXPECT_EQ(r[at + 13].value, static_cast<float>(rate));
}

TEST(FullRefresh, SendsFourteenReportsInHostOrder)
{
    FakeHost host;
    auto e = makeEngine(host, 44100.0);
    // Activation alone sends a single sample-rate report.
    auto atActivation = drainUI(*e);
    ASSERT_EQ(atActivation.size(), 1u);
    EXPECT_EQ(atActivation[0].type, AudioToUIMsg::kSampleRate);
    EXPECT_EQ(atActivation[0].value, 44100.f);

    send(*e, {msg(MainToAudioMsg::kFullRefresh)});
    e->processUIQueue(nullptr);
    auto r = drainUI(*e);
    ASSERT_EQ(r.size(), 14u);
    expectFullRefresh(r, 0, *e, 44100.0);
    EXPECT_STREQ(r[11].text, "Init");
}

TEST(FullRefresh, PendingRefreshAbsorbsQueuedRequests)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);

    // Without a pending refresh each request gets its own.
    send(*e, {msg(MainToAudioMsg::kFullRefresh), msg(MainToAudioMsg::kFullRefresh)});
    e->processUIQueue(nullptr);
    EXPECT_EQ(drainUI(*e).size(), 28u);

    // A snap owes one; the next drain sends exactly that one.
    send(*e, {msg(MainToAudioMsg::kSnapSmoothing)});
    e->processUIQueue(nullptr);
    // A snap sends nothing right away but leaves a refresh owed.
    EXPECT_TRUE(drainUI(*e).empty());
    EXPECT_TRUE(e->fullRefreshPending.load());
    // With a refresh already owed, these two requests yield one refresh of 14 reports rather than
    // 28.
    send(*e, {msg(MainToAudioMsg::kFullRefresh), msg(MainToAudioMsg::kFullRefresh)});
    e->processUIQueue(nullptr);
    auto r = drainUI(*e);
    ASSERT_EQ(r.size(), 14u);
    expectFullRefresh(r, 0, *e, 48000.0);
    EXPECT_FALSE(e->fullRefreshPending.load());
}

TEST(Rescan, RequestGoesThroughRequestCallbackAndOnMainThread)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    // When nothing has been requested, onMainThread performs no rescan.
    e->onMainThread();
    EXPECT_TRUE(host.rescans.empty());

    // The request sets the flag, asks the host for one callback and tells the editor
    // kParamsChanged. The rescan itself waits for onMainThread.
    send(*e, {msg(MainToAudioMsg::kRequestRescan, 1)});
    e->processUIQueue(nullptr);
    EXPECT_TRUE(e->requestParamRescan.load());
    EXPECT_EQ(host.callbackRequests.load(), 1);
    auto r = drainUI(*e);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type, AudioToUIMsg::kParamsChanged);

    e->onMainThread();
    // The rescan covers both values and text, and the flag is cleared so a second callback does
    // nothing.
    EXPECT_EQ(host.rescans,
              std::vector<std::uint32_t>{CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT});
    EXPECT_FALSE(e->requestParamRescan.load());

    // One rescan per request.
    e->onMainThread();
    EXPECT_EQ(host.rescans.size(), 1u);
}

TEST(Rescan, HostWithoutParamsExtensionGetsNothing)
{
    FakeHost host(false);
    auto e = makeEngine(host);
    send(*e, {msg(MainToAudioMsg::kRequestRescan)});
    e->processUIQueue(nullptr);
    e->onMainThread();
    EXPECT_TRUE(host.rescans.empty());
    // Even though no rescan can be made, the flag is cleared so the request does not stay pending.
    EXPECT_FALSE(e->requestParamRescan.load());
}

TEST(Rescan, EngineWithoutHostStillDrains)
{
    // An engine with no host at all must still drain the request and clear the flag on
    // onMainThread.
    kestrivale::drevani::Engine e;
    ASSERT_TRUE(e.mainToAudio.push(msg(MainToAudioMsg::kRequestRescan)));
    e.processUIQueue(nullptr);
    e.onMainThread();
    EXPECT_FALSE(e.requestParamRescan.load());
}

TEST(Logging, EditOutsideAGestureIsLoggedOnTheMainThread)
{
    FakeHost host;
    auto e = makeEngine(host);
    // A kSetValue with no gesture around it queues a log line. That line needs a host callback to
    // be printed.
    send(*e, {msg(MainToAudioMsg::kSetValue, kMix, 0.5f)});
    e->processUIQueue(nullptr);
    EXPECT_EQ(host.callbackRequests.load(), 1);

    ::testing::internal::CaptureStdout();
    e->onMainThread();
    auto text = ::testing::internal::GetCapturedStdout();
    // The line is printed only from onMainThread, and it names the parameter by its display name,
    // Mix.
    EXPECT_THAT(
        text,
        ::testing::MatchesRegex(
            "src/engine/engine-protocol\\.cpp:[0-9]+ Non-begin/end bound param edit for 'Mix'\n"));
}

TEST(PrepForStream, SettlesRampsCleansAndOwesARefresh)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, 501), msg(MainToAudioMsg::kSetValue, 501, 0.9f)});
    e->process(nullptr);
    drainUI(*e);
    ASSERT_TRUE(e->patch.dirty);

    // kPrepareForStream lands the Mix host ramp and the open edit on 501 at their targets and
    // empties the smoothing list. It also marks the patch clean and leaves a refresh owed.
    send(*e, {msg(MainToAudioMsg::kPrepareForStream)});
    e->processUIQueue(nullptr);
    EXPECT_TRUE(e->readyForStream.load());
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 1.f);
    EXPECT_EQ(static_cast<float>(param(*e, 501).value), 0.9f);
    EXPECT_FALSE(e->editLag.active);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_FALSE(e->patch.dirty);
    EXPECT_TRUE(e->fullRefreshPending.load());

    ::testing::internal::CaptureStdout();
    // The ready line appears only when the host calls back on the main thread.
    e->onMainThread();
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr(" Ready for Stream\n"));

    // Values stay settled afterwards.
    runSilentBlocks(*e, 2);
    // Later blocks must not move a value that the stream preparation has already settled.
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 1.f);
}

} // namespace
