// Misbehaving input and exhausted resources: full rings, non-finite and
// out-of-range values, no reverb instance, and the state-save fallback.
#include "engine-test-support.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
using namespace drevani_test;

// Infinity and a quiet NaN are the non-finite inputs. The cases below expect the engine to refuse
// them outright rather than clamp them.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One parameter case. The engine is given the raw value sent for parameter id, and taken says
// whether it should accept it. When it does, expected is the exact value the parameter must end
// at.
struct ValueCase
{
    std::uint32_t id;
    float sent;
    bool taken;
    float expected; // when taken
};

const ValueCase kValueCases[] = {
    {504, 1.5f, true, 0.98f},       // Recycle above its range
    {509, 1e30f, true, 16777215.f}, // Seed far above its range
    {509, -3.f, true, 0.f},         {500, -0.2f, true, 0.f}, {500, 0.5f, true, 0.5f},
    {500, kNaN, false, 0.f},        {500, kInf, false, 0.f}, {502, -kInf, false, 0.f},
};

// Lets gtest name a failing case by its id and sent value instead of printing the struct's raw
// bytes.
void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << "id " << c.id << " value " << c.sent;
}

class HostValue : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(HostValue, NonFiniteIsIgnoredAndTheRestLimitedToTheRange)
{
    auto c = GetParam();
    FakeHost host;
    auto e = makeEngine(host);
    // The activation reports are drained first, so the reports collected later are only those this
    // one value causes.
    drainUI(*e);
    auto &p = param(*e, c.id);
    float before = p.value;

    e->handleParamValue(nullptr, c.id, c.sent);
    // The silent blocks let any ramp the value starts run to its end before the checks read the
    // parameter.
    runSilentBlocks(*e, 20);
    auto reports = drainUI(*e);
    if (c.taken)
    {
        // An accepted value must agree in three places: the parameter itself, exactly one editor
        // report, and the DSP-side copy.
        EXPECT_EQ(static_cast<float>(p.value), c.expected);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].value, c.expected);
        // dspParams is indexed by id minus 500, so id 509 reads slot 9.
        EXPECT_EQ(e->dspParams[static_cast<std::size_t>(c.id - 500)].getDspDouble(),
                  static_cast<double>(c.expected));
    }
    else
    {
        // A refused value must change nothing: the old value stays, no report is sent, no ramp
        // starts and the smoothing list stays empty.
        EXPECT_EQ(static_cast<float>(p.value), before);
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(p.lag.active);
        EXPECT_EQ(smoothingListLength(*e), 0u);
    }
}

TEST_P(HostValue, EditorMessagesFollowTheSameRule)
{
    auto c = GetParam();
    // Both editor message kinds must clamp and refuse exactly as host values do. Only kSetValue is
    // echoed to the host.
    for (auto type : {MainToAudioMsg::kSetValue, MainToAudioMsg::kSetValueSilently})
    {
        FakeHost host;
        auto e = makeEngine(host);
        EventSink sink;
        auto &p = param(*e, c.id);
        float before = p.value;
        // The value is wrapped in a begin/end gesture pair, as an editor drag sends it.
        send(*e, {msg(MainToAudioMsg::kBeginGesture, c.id), msg(type, c.id, c.sent),
                  msg(MainToAudioMsg::kEndGesture, c.id)});
        e->process(sink.out());
        runSilentBlocks(*e, 25);
        EXPECT_EQ(static_cast<float>(p.value), c.taken ? c.expected : before) << "type " << type;
        // Only an accepted value marks the patch dirty; a refused one leaves it clean.
        EXPECT_EQ(e->patch.dirty, c.taken) << "type " << type;
        std::size_t hostValueEvents = 0;
        // Gesture begin and end events are skipped in the count. Each value event must carry the
        // clamped value, not the one sent.
        for (std::size_t i = 0; i < sink.events.size(); ++i)
            if (sink.header(i).type == CLAP_EVENT_PARAM_VALUE)
            {
                ++hostValueEvents;
                EXPECT_EQ(sink.as<clap_event_param_value>(i).value,
                          static_cast<double>(c.expected));
            }
        // kSetValue with an accepted value yields one host value event. kSetValueSilently, or any
        // refused value, yields none.
        EXPECT_EQ(hostValueEvents, (c.taken && type == MainToAudioMsg::kSetValue) ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, HostValue, ::testing::ValuesIn(kValueCases));

TEST(HostValue, RampStaysUsableAfterANaN)
{
    FakeHost host;
    auto e = makeEngine(host);
    // Mix is settled at 0 first, so the later ramp starts from a known point.
    settle(*e, 500, 0.f);
    // A NaN arriving between two finite values must not spoil the ramp: the following 1 still
    // lands exactly within nine blocks.
    e->handleParamValue(nullptr, 500, kNaN);
    e->handleParamValue(nullptr, 500, 1.f);
    runSilentBlocks(*e, 9);
    EXPECT_EQ(static_cast<float>(param(*e, 500).value), 1.f);
}

// A full editor ring refuses new reports instead of overwriting unread
// ones; the editor is then owed a full refresh.
TEST(FullRing, ReportsAreDroppedNotOverwrittenAndARefreshFollows)
{
    FakeHost host;
    auto e = makeEngine(host);
    drainUI(*e);
    // The ring holds its capacity minus one reports, as the size check below expects.
    const std::size_t room = Engine::kAudioToUICapacity - 1;
    // Fifty more values are sent than fit. The surplus must be refused, and that refusal is what
    // sets fullRefreshPending.
    for (std::size_t i = 0; i < room + 50; ++i)
        e->handleParamValue(nullptr, 500, static_cast<float>(i % 1000) * 0.001f);
    EXPECT_EQ(e->audioToUI.size(), room);
    EXPECT_TRUE(e->fullRefreshPending.load());

    // A refresh cannot fit yet: it stays owed.
    e->processUIQueue(nullptr);
    EXPECT_TRUE(e->fullRefreshPending.load());

    // The reports read back must be the first room values in sending order. This shows that unread
    // entries were kept and the later ones were dropped.
    auto reports = drainUI(*e);
    ASSERT_EQ(reports.size(), room);
    for (std::size_t i = 0; i < room; ++i)
    {
        ASSERT_EQ(reports[i].type, AudioToUIMsg::kParamValue);
        ASSERT_EQ(reports[i].value, static_cast<float>(i % 1000) * 0.001f) << i;
    }

    e->processUIQueue(nullptr);
    // Once the ring has been drained, the owed refresh goes out as 14 reports: eleven values, the
    // name, the changed flag and the sample rate.
    EXPECT_EQ(drainUI(*e).size(), 14u);
    EXPECT_FALSE(e->fullRefreshPending.load());
}

TEST(FullRing, MainToAudioRefusesWritersInsteadOfOverwriting)
{
    FakeHost host;
    auto e = makeEngine(host);
    const std::size_t room = Engine::kMainToAudioCapacity - 1;
    // The ring is filled to exactly its usable room with silent sets.
    for (std::size_t i = 0; i < room; ++i)
        ASSERT_TRUE(e->mainToAudio.push(msg(MainToAudioMsg::kSetValueSilently, 500, 0.5f)));
    EXPECT_EQ(e->mainToAudio.freeSpace(), 0u);
    // A push to a full ring returns false, so the rename never enters and the patch name is still
    // Init after the drain.
    EXPECT_FALSE(e->mainToAudio.push(msg(MainToAudioMsg::kSetPatchName, 0, 0.f, "never")));
    e->processUIQueue(nullptr);
    EXPECT_STREQ(e->patch.name, "Init");
    // The drain consumes every queued message, which frees all room slots again.
    EXPECT_EQ(e->mainToAudio.freeSpace(), room);
}

// The reverb pool holds four instances for the whole process.
TEST(ReverbPool, ExhaustionIsVisibleToTheOwner)
{
    FakeHost host;
    std::vector<std::unique_ptr<Engine>> engines;
    for (int i = 0; i < 4; ++i)
    {
        engines.push_back(std::make_unique<Engine>());
        ASSERT_TRUE(engines.back()->hasReverb()) << "another test left a reverb instance taken";
    }
    // The fifth engine is built directly rather than through makeEngine and is given only a host
    // pointer.
    Engine fifth;
    fifth.host = &host.host;
    EXPECT_FALSE(fifth.hasReverb());
    // With no reverb instance, setSampleRate reports failure and the engine does not count itself
    // idle.
    EXPECT_FALSE(fifth.setSampleRate(48000.0));
    EXPECT_FALSE(fifth.isIdle());

    // Dry input times the gain, which follows Amplitude.
    settle(fifth, 510, 0.5f);
    auto in = Block::constant(0.5f);
    runBlock(fifth, in);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(fifth.output[c][i], 0.25f);

    // Destroying one engine returns its instance to the pool, so the fifth engine's next
    // setSampleRate succeeds and takes it.
    engines.pop_back();
    EXPECT_TRUE(fifth.setSampleRate(48000.0));
    EXPECT_TRUE(fifth.hasReverb());
}

// A state save on the main thread while nothing processes.
TEST(PrepForStream, TheMainThreadSettlesTheSameWayAsTheAudioSide)
{
    FakeHost host;
    auto e = makeEngine(host);
    // Mix is given a host ramp toward 1, and 501 is left mid-edit toward 0.9 with its gesture
    // still open, before the save begins.
    settle(*e, 500, 0.f);
    e->handleParamValue(nullptr, 500, 1.f);
    send(*e, {msg(MainToAudioMsg::kBeginGesture, 501), msg(MainToAudioMsg::kSetValue, 501, 0.9f)});
    e->process(nullptr);

    ::testing::internal::CaptureStdout();
    kestrivale::drevani::Patch saved;
    e->prepareStateSave(saved);
    EXPECT_THAT(
        ::testing::internal::GetCapturedStdout(),
        ::testing::MatchesRegex("src/engine/engine-protocol\\.cpp:[0-9]+ Ready for Stream\n"));
    EXPECT_TRUE(e->readyForStream.load());
    EXPECT_EQ(static_cast<float>(param(*e, 500).value), 1.f);
    EXPECT_EQ(static_cast<float>(param(*e, 501).value), 0.9f);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_FALSE(e->editLag.active);
    EXPECT_FALSE(e->patch.dirty);
    // After the save the state claim is released again.
    EXPECT_EQ(e->paramStateOwner.load(), Engine::kOwnerNone);
}

// While the main thread holds the parameter state, the audio side must not
// touch it: host events wait and are applied, in order, afterwards.
TEST(PrepForStream, AudioSideDefersWhileTheMainThreadHoldsTheState)
{
    FakeHost host;
    auto e = makeEngine(host);
    settle(*e, 500, 0.f);
    // Marks the main thread as owner directly, without a claim object.
    e->paramStateOwner.store(Engine::kOwnerMain);

    e->handleParamValue(nullptr, 500, 1.f);
    send(*e, {msg(MainToAudioMsg::kSetValueSilently, 501, 0.9f)});
    // While main owns the state, a block neither starts the Mix ramp nor drains the queue, so 501
    // still reads 0.35 rather than the queued 0.9.
    runBlock(*e, Block::constant(0.5f));
    EXPECT_FALSE(param(*e, 500).lag.active);
    EXPECT_EQ(smoothingListLength(*e), 0u);
    EXPECT_EQ(static_cast<float>(param(*e, 501).value), 0.35f);
    EXPECT_FALSE(e->mainToAudio.empty());

    e->paramStateOwner.store(Engine::kOwnerNone);
    // After release, one process call applies the deferred work in order. Mix moves from 0 to
    // 0.125 on its way to 1, and 501 takes 0.9.
    e->process(nullptr);
    EXPECT_EQ(static_cast<float>(param(*e, 500).value), 0.125f);
    EXPECT_EQ(static_cast<float>(param(*e, 501).value), 0.9f);
}

} // namespace
