// The main thread doing the audio side's work when audio does not run: host
// events of edits it drains are owed to the next host list, host automation
// that meets a held claim is kept, the editor is told targets rather than
// ramp steps, and clamped edits are corrected in the editor.

#include "engine-test-support.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace drevani_test;

constexpr std::uint32_t kMix = 500;
constexpr std::uint32_t kRecycle = 504;

// The events of a list as short words: "b500", "v500=0.93", "e500".
std::vector<std::string> words(const EventSink &sink)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < sink.events.size(); ++i)
    {
        auto &h = sink.header(i);
        if (h.type == CLAP_EVENT_PARAM_VALUE)
        {
            auto v = sink.as<clap_event_param_value>(i);
            char text[32];
            std::snprintf(text, sizeof(text), "v%u=%.4g", v.param_id, v.value);
            out.emplace_back(text);
        }
        else
        {
            auto g = sink.as<clap_event_param_gesture>(i);
            out.push_back((h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "b" : "e") +
                          std::to_string(g.param_id));
        }
    }
    return out;
}

std::vector<float> editorValuesOf(Engine &e, std::uint32_t id)
{
    std::vector<float> out;
    for (auto &r : drainUI(e))
        if (r.type == AudioToUIMsg::kParamValue && r.paramId == id)
            out.push_back(r.value);
    return out;
}

struct OwedCase
{
    const char *name;
    std::vector<MainToAudioMsg> queued;
    std::vector<std::string> expected;
};

class OwedHostEvents : public ::testing::TestWithParam<OwedCase>
{
};

TEST_P(OwedHostEvents, ComeOutAtTheNextHostList)
{
    FakeHost host;
    auto e = makeEngine(host);
    for (auto &m : GetParam().queued)
        ASSERT_TRUE(e->mainToAudio.push(m));
    e->catchUpOnMainThread(true);
    EventSink sink;
    e->processUIQueue(sink.out());
    EXPECT_EQ(words(sink), GetParam().expected);
    // Owed once only.
    EventSink again;
    e->processUIQueue(again.out());
    EXPECT_TRUE(again.events.empty());
}

MainToAudioMsg beginOf(std::uint32_t id)
{
    return msg(MainToAudioMsg::kBeginGesture, id);
}
MainToAudioMsg editOf(std::uint32_t id, float x)
{
    return msg(MainToAudioMsg::kSetValue, id, x);
}
MainToAudioMsg endOf(std::uint32_t id)
{
    return msg(MainToAudioMsg::kEndGesture, id);
}

std::vector<MainToAudioMsg> manyDrags()
{
    std::vector<MainToAudioMsg> out;
    for (int i = 1; i <= 2000; ++i)
    {
        out.push_back(beginOf(kMix));
        out.push_back(editOf(kMix, static_cast<float>(i) / 2000.f));
        out.push_back(endOf(kMix));
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OwedHostEvents,
    ::testing::Values(
        OwedCase{"OneEdit",
                 {beginOf(kMix), editOf(kMix, 0.93f), endOf(kMix)},
                 {"b500", "v500=0.93", "e500"}},
        OwedCase{"ADragFoldsToItsLastValue",
                 {beginOf(kMix), editOf(kMix, 0.1f), editOf(kMix, 0.2f), editOf(kMix, 0.3f),
                  endOf(kMix)},
                 {"b500", "v500=0.3", "e500"}},
        OwedCase{"ManyEditsFoldToOneGesture", manyDrags(), {"b500", "v500=1", "e500"}},
        OwedCase{
            "AnOpenGestureStaysOpen", {beginOf(kMix), editOf(kMix, 0.5f)}, {"b500", "v500=0.5"}},
        OwedCase{"TheEndOfAGestureTheHostSawBegin",
                 {editOf(kMix, 0.6f), endOf(kMix)},
                 {"v500=0.6", "e500"}},
        OwedCase{"TwoParameters",
                 {beginOf(kMix), editOf(kMix, 0.2f), endOf(kMix), beginOf(kRecycle),
                  editOf(kRecycle, 0.4f), endOf(kRecycle)},
                 {"b500", "v500=0.2", "e500", "b504", "v504=0.4", "e504"}},
        OwedCase{"ClampedAsTheHostWouldHaveSeenIt",
                 {beginOf(kMix), editOf(kMix, 5.f), endOf(kMix)},
                 {"b500", "v500=1", "e500"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MainThreadCatchUp, SettlesEditsAndAnswersTheEditorWithTargets)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    send(*e, {beginOf(kRecycle), editOf(kRecycle, 0.47045f), endOf(kRecycle),
              msg(MainToAudioMsg::kFullRefresh)});
    e->catchUpOnMainThread(true);
    EXPECT_EQ(static_cast<float>(param(*e, kRecycle).value), 0.47045f);
    EXPECT_EQ(editorValuesOf(*e, kRecycle), std::vector<float>{0.47045f});
}

TEST(MainThreadCatchUp, WaitsForAnActiveAudioSideBeforeStepping)
{
    FakeHost host;
    auto e = makeEngine(host);
    send(*e, {beginOf(kMix), editOf(kMix, 0.8f), endOf(kMix)});
    // Inactive: the main thread is the audio side, so at once.
    EXPECT_TRUE(e->catchUpIfAudioSideStalls(false));
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.8f);

    send(*e, {beginOf(kMix), editOf(kMix, 0.2f), endOf(kMix)});
    // Active: a block may yet come; only a silence longer than the timeout
    // counts as a stall.
    EXPECT_FALSE(e->catchUpIfAudioSideStalls(true));
    EXPECT_FALSE(e->catchUpIfAudioSideStalls(true));
    std::this_thread::sleep_for(Engine::kStallTimeout + std::chrono::milliseconds(5));
    EXPECT_TRUE(e->catchUpIfAudioSideStalls(true));
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.2f);
    // Nothing waits: nothing to do.
    EXPECT_FALSE(e->catchUpIfAudioSideStalls(true));
}

// The editor's timer catches up for a host that does not process; the host
// events that leaves owed reach that host only in a flush, so the catch-up
// asks for one. A catch-up that owes the host nothing asks for none.
TEST(MainThreadCatchUp, OwedHostEventsAskTheHostForAFlush)
{
    struct Case
    {
        const char *name;
        std::vector<MainToAudioMsg> queued;
        std::size_t flushRequests;
    };
    const Case cases[] = {
        {"a gesture's end", {endOf(kMix)}, 1},
        {"a whole edit", {beginOf(kMix), editOf(kMix, 0.3f), endOf(kMix)}, 1},
        {"an editor refresh only", {msg(MainToAudioMsg::kFullRefresh)}, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHost host;
        auto e = makeEngine(host);
        for (const auto &m : c.queued)
            ASSERT_TRUE(e->mainToAudio.push(m));
        const auto before = host.flushes.size();
        EXPECT_TRUE(e->catchUpIfAudioSideStalls(false));
        EXPECT_EQ(host.flushes.size() - before, c.flushRequests);
    }
}

TEST(MainThreadCatchUp, ABlockInTheMeantimeIsAnAnswer)
{
    FakeHost host;
    auto e = makeEngine(host);
    send(*e, {beginOf(kMix), editOf(kMix, 0.8f), endOf(kMix)});
    EXPECT_FALSE(e->catchUpIfAudioSideStalls(true));
    std::this_thread::sleep_for(Engine::kStallTimeout + std::chrono::milliseconds(5));
    e->process(nullptr);
    send(*e, {beginOf(kMix), editOf(kMix, 0.3f), endOf(kMix)});
    EXPECT_FALSE(e->catchUpIfAudioSideStalls(true));
}

// A refresh during an edit ramp tells the editor where the ramp goes.
TEST(MainThreadCatchUp, RefreshDuringARampSendsTheTarget)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kRecycle, 0.9f);
    send(*e, {beginOf(kRecycle), editOf(kRecycle, 0.47045f), endOf(kRecycle)});
    e->process(nullptr);
    ASSERT_NE(static_cast<float>(param(*e, kRecycle).value), 0.47045f);
    drainUI(*e);
    send(*e, {msg(MainToAudioMsg::kFullRefresh)});
    e->process(nullptr);
    EXPECT_EQ(editorValuesOf(*e, kRecycle), std::vector<float>{0.47045f});
}

TEST(MainThreadCatchUp, AClampedEditIsCorrectedInTheEditor)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    send(*e, {beginOf(kMix), editOf(kMix, 5.f), endOf(kMix), beginOf(503), editOf(503, -2.f),
              endOf(503), beginOf(kRecycle), editOf(kRecycle, 0.5f), endOf(kRecycle)});
    EventSink sink;
    e->processUIQueue(sink.out());
    auto reports = drainUI(*e);
    std::vector<std::pair<std::uint32_t, float>> values;
    for (auto &r : reports)
        if (r.type == AudioToUIMsg::kParamValue)
            values.emplace_back(r.paramId, r.value);
    // In range edits are not echoed: the editor already shows them.
    EXPECT_EQ(values, (std::vector<std::pair<std::uint32_t, float>>{{kMix, 1.f}, {503, 0.f}}));
    EXPECT_EQ(words(sink), (std::vector<std::string>{"b500", "v500=1", "e500", "b503", "v503=0",
                                                     "e503", "b504", "v504=0.5", "e504"}));
}

// Automation that meets the main thread's claim is kept, latest value per
// parameter, however much of it comes.
TEST(MainThreadCatchUp, AutomationDuringAHeldClaimIsKept)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, kMix, 0.f);
    e->process(nullptr); // answers the refresh the settling owes
    drainUI(*e);
    {
        Engine::ParamStateClaim claim(*e);
        for (int i = 1; i <= 300; ++i)
            e->handleParamValue(nullptr, kMix, static_cast<float>(i) / 300.f);
        e->handleParamValue(nullptr, kRecycle, 0.125f);
    }
    runSilentBlocks(*e, 12);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 1.f);
    EXPECT_EQ(static_cast<float>(param(*e, kRecycle).value), 0.125f);
    EXPECT_EQ(editorValuesOf(*e, kMix), std::vector<float>{1.f});
}

// The later word wins whichever of the two ramps it comes through.
TEST(MainThreadCatchUp, TheLaterOfAnEditAndAutomationSettles)
{
    FakeHost host;
    auto e = makeEngine(host, 192000.0); // automation ramps longer than edits
    settle(*e, kMix, 0.f);
    e->handleParamValue(nullptr, kMix, 1.f);
    e->process(nullptr);
    send(*e, {beginOf(kMix), editOf(kMix, 0.25f), endOf(kMix)});
    runSilentBlocks(*e, 60);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.25f);

    send(*e, {beginOf(kMix), editOf(kMix, 0.75f), endOf(kMix)});
    e->process(nullptr);
    e->handleParamValue(nullptr, kMix, 0.5f);
    EXPECT_EQ(e->settledValue(param(*e, kMix)), 0.5f);
    runSilentBlocks(*e, 60);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.5f);
}

// Edits queued (or already drained and owed) before a load are older than
// it: the load takes effect after them, and the host, which reads the loaded
// values in its rescan, gets none of their values afterwards; every gesture
// it saw begin still ends.
struct LoadCase
{
    const char *name;
    std::vector<MainToAudioMsg> queued;
    bool drainedBeforeTheLoad;
    std::vector<std::string> expected;
};

class ALoadAfterEdits : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(ALoadAfterEdits, IsWhatTheHostAndThePluginHold)
{
    FakeHost host;
    auto e = makeEngine(host);
    kestrivale::drevani::Patch loaded;
    loaded.paramMap.at(kMix)->value = 0.1f;
    std::snprintf(loaded.name, sizeof(loaded.name), "%s", "Loaded");
    for (auto &m : GetParam().queued)
        ASSERT_TRUE(e->mainToAudio.push(m));
    if (GetParam().drainedBeforeTheLoad)
        e->catchUpOnMainThread(true);
    e->loadPatch(loaded);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.1f);
    EXPECT_STREQ(e->patch.name, "Loaded");
    EXPECT_FALSE(e->patch.dirty);
    EXPECT_TRUE(e->mainToAudio.empty());

    EventSink sink;
    e->processUIQueue(sink.out());
    EXPECT_EQ(words(sink), GetParam().expected);
    EXPECT_EQ(static_cast<float>(param(*e, kMix).value), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ALoadAfterEdits,
    ::testing::Values(
        LoadCase{"AWholeEdit", {beginOf(kMix), editOf(kMix, 0.65f), endOf(kMix)}, false, {}},
        LoadCase{
            "AWholeEditAlreadyOwed", {beginOf(kMix), editOf(kMix, 0.65f), endOf(kMix)}, true, {}},
        LoadCase{"AnOpenDragKeepsItsBegin", {beginOf(kMix), editOf(kMix, 0.65f)}, false, {"b500"}},
        LoadCase{
            "TheEndOfADragTheHostSawBegin", {editOf(kMix, 0.6f), endOf(kMix)}, false, {"e500"}},
        LoadCase{"AnEndThenANewEdit",
                 {editOf(kMix, 0.6f), endOf(kMix), beginOf(kRecycle), editOf(kRecycle, 0.2f),
                  endOf(kRecycle), beginOf(kMix), editOf(kMix, 0.7f), endOf(kMix)},
                 true,
                 {"e500"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A save does the audio side's share itself: queued edits are in it, their
// host events stay owed and the host is asked for a flush to take them.
TEST(StateSave, TakesQueuedEditsAndOwesTheirEvents)
{
    FakeHost host;
    auto e = makeEngine(host);
    e->handleParamValue(nullptr, kRecycle, 0.2f); // a ramp that is still running
    send(*e, {beginOf(kMix), editOf(kMix, 0.93f), endOf(kMix)});
    kestrivale::drevani::Patch saved;
    ::testing::internal::CaptureStdout();
    e->prepareStateSave(saved);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr(" Ready for Stream\n"));
    EXPECT_EQ(static_cast<float>(saved.paramMap.at(kMix)->value), 0.93f);
    EXPECT_EQ(static_cast<float>(saved.paramMap.at(kRecycle)->value), 0.2f);
    EXPECT_TRUE(e->mainToAudio.empty());
    EXPECT_FALSE(e->patch.dirty);
    EXPECT_TRUE(e->readyForStream.load());
    EXPECT_EQ(host.flushes.size(), 1u);

    EventSink sink;
    e->processUIQueue(sink.out());
    EXPECT_EQ(words(sink), (std::vector<std::string>{"b500", "v500=0.93", "e500"}));
}

TEST(StateSave, AsksForNoFlushWhenNothingIsOwed)
{
    FakeHost host;
    auto e = makeEngine(host);
    kestrivale::drevani::Patch saved;
    ::testing::internal::CaptureStdout();
    e->prepareStateSave(saved);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(host.flushes.empty());
    EXPECT_EQ(static_cast<float>(saved.paramMap.at(kMix)->value), 0.43f);
}

// The audio side's log lines wait for the host's main-thread callback; those
// that find no room while it does not come are counted, not lost unannounced.
TEST(LogNotes, ThoseLostWhileTheHostNeverCallsBackAreCounted)
{
    FakeHost host;
    auto e = makeEngine(host);
    constexpr int notes{70};
    for (int i = 0; i < notes; ++i)
    {
        send(*e, {msg(MainToAudioMsg::kPrepareForStream)});
        e->process(nullptr);
    }
    EXPECT_GT(host.callbackRequests.load(), 0);
    ::testing::internal::CaptureStdout();
    e->onMainThread();
    auto out = ::testing::internal::GetCapturedStdout();

    int ready{0}, dropLines{0}, dropped{0};
    std::istringstream lines(out);
    const std::regex dropLine{".*engine[a-z-]*\\.cpp:[0-9]+ ([0-9]+) log lines dropped: .*"};
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch m;
        if (line.find(" Ready for Stream") != std::string::npos)
            ++ready;
        else if (std::regex_match(line, m, dropLine))
            ++dropLines, dropped = std::stoi(m[1]);
    }
    EXPECT_EQ(dropLines, 1) << out;
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(ready + dropped, notes) << out;

    // Once the host calls back, nothing further is reported lost.
    send(*e, {msg(MainToAudioMsg::kPrepareForStream)});
    e->process(nullptr);
    ::testing::internal::CaptureStdout();
    e->onMainThread();
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("dropped"), std::string::npos) << out;
    EXPECT_NE(out.find(" Ready for Stream\n"), std::string::npos) << out;
}
} // namespace
