// The engine hands a DSP parameter a value only when it changed and calls
// the reverb only when one of its values did. That must be inaudible: the
// same session rendered by an engine that re-hands everything every block
// (forgetHandedDspValues before each block) must come out bit for bit the
// same, sound, editor reports and host events alike.
#include "engine-test-support.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace
{
using namespace drevani_test;

// A cheap noise source, so every run hears the same input.
struct Noise
{
    std::uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 9) * (1.f / 8388608.f) - 0.5f;
    }
};

struct Session
{
    std::vector<float> audio;
    std::vector<AudioToUIMsg> reports;
    std::vector<std::vector<std::uint8_t>> hostEvents;
    std::vector<float> finalValues;
    bool fellIdle = false;
};

void edit(Engine &e, std::uint32_t id, float value)
{
    send(e, {msg(MainToAudioMsg::kBeginGesture, id), msg(MainToAudioMsg::kSetValue, id, value),
             msg(MainToAudioMsg::kEndGesture, id)});
}

// Host automation, editor edits (ramped, retargeted, on two parameters at
// once), silent sets, snaps, a state-save preparation in the middle of
// ramps, stopped audio, a new sample rate, short and
// missing input, silence long enough to put the reverb to sleep and wake it
// again, and values that must be ignored or limited.
Session render(float style, bool handEverythingEveryBlock)
{
    FakeHost host;
    EventSink sink;
    auto e = makeEngine(host);
    settle(*e, 508, style);
    send(*e, {msg(MainToAudioMsg::kEditorOpen, 1)});

    Session s;
    Noise noise;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int b = 0; b < 9000; ++b)
    {
        switch (b)
        {
        case 10:
            e->handleParamValue(nullptr, 500, 0.8f);
            break;
        case 14:
            e->handleParamValue(nullptr, 500, 0.8f);
            break; // same target: no restart
        case 30:
            e->handleParamValue(nullptr, 501, 0.1f);
            break;
        case 50:
            e->handleParamValue(nullptr, 503, 0.5f);
            break; // the delay lines glide
        case 70:
            e->handleParamValue(nullptr, 509, 1234.f);
            break; // reseeds on the way
        case 90:
            e->handleParamValue(nullptr, 508, 1.f - style);
            break;
        case 120:
            send(*e, {msg(MainToAudioMsg::kPrepareForStream)});
            break; // ramps end at once
        case 200:
            e->handleParamValue(nullptr, 510, 0.5f);
            break;
        case 201:
            send(*e, {msg(MainToAudioMsg::kFullRefresh)});
            break;
        case 210:
            e->handleParamValue(nullptr, 504, nan);
            break;
        case 211:
            e->handleParamValue(nullptr, 502, 1.5f);
            break;
        case 300:
            edit(*e, 504, 0.3f);
            break;
        case 305:
            edit(*e, 504, 0.9f);
            break; // retargets the running edit ramp
        case 310:
            edit(*e, 506, 0.2f);
            break; // the first edit jumps to its end
        case 312:
            e->handleParamValue(nullptr, 506, 0.6f);
            break;
        case 400:
            edit(*e, 509, 77.f);
            break;
        case 450:
            send(*e, {msg(MainToAudioMsg::kSetValueSilently, 507, 0.5f)});
            break;
        case 460:
            send(*e, {msg(MainToAudioMsg::kSnapSmoothing)});
            break;
        case 500:
            send(*e, {msg(MainToAudioMsg::kStopAudio)});
            break;
        case 504:
            send(*e, {msg(MainToAudioMsg::kSetValueSilently, 500, 0.3f),
                      msg(MainToAudioMsg::kStartAudio)});
            break;
        case 600:
            e->setSampleRate(44100.0);
            break;
        case 700:
            e->handleParamValue(nullptr, 505, 0.9f);
            break;
        case 790: // a short tail
            e->handleParamValue(nullptr, 502, 0.f);
            e->handleParamValue(nullptr, 504, 0.f);
            break;
        default:
            break;
        }
        // Automation changing every block for a while.
        if (b >= 100 && b < 140)
            e->handleParamValue(nullptr, 505, static_cast<float>(b - 100) * 0.02f);

        // Loud, then short blocks and blocks without input, then a
        // second and a half of silence (the reverb falls idle), then loud again.
        Block in;
        bool loud = b < 800 || b >= 8000;
        for (int i = 0; i < 8; ++i)
        {
            in.left[i] = loud ? noise.next() : 0.f;
            in.right[i] = loud ? noise.next() : 0.f;
        }
        if (handEverythingEveryBlock)
            e->forgetHandedDspValues();
        if (b >= 700 && b < 710)
            runBlock(*e, in, sink.out(), static_cast<std::uint32_t>(b - 700));
        else if (b >= 710 && b < 715)
            e->process(sink.out());
        else
            runBlock(*e, in, sink.out());

        s.fellIdle = s.fellIdle || e->isIdle();
        s.audio.insert(s.audio.end(), &e->output[0][0], &e->output[0][0] + 16);
        for (auto &m : drainUI(*e))
            s.reports.push_back(m);
    }
    // The cookie names this engine's own Param; everything else must agree.
    s.hostEvents = sink.events;
    for (auto &ev : s.hostEvents)
        if (ev.size() >= sizeof(clap_event_param_value))
            std::memset(ev.data() + offsetof(clap_event_param_value, cookie), 0, sizeof(void *));
    for (auto *p : e->patch.params)
        s.finalValues.push_back(p->value);
    return s;
}

bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class HandingOnlyChanges : public ::testing::TestWithParam<float>
{
};

TEST_P(HandingOnlyChanges, RendersExactlyWhatHandingEverythingRenders)
{
    auto cached = render(GetParam(), false);
    auto everything = render(GetParam(), true);

    // The session really sounds and really reaches the reverb's tail.
    float peak = 0.f;
    for (float v : cached.audio)
        peak = std::max(peak, std::fabs(v));
    ASSERT_GT(peak, 0.01f);
    EXPECT_TRUE(cached.fellIdle);

    ASSERT_EQ(cached.audio.size(), everything.audio.size());
    for (std::size_t i = 0; i < cached.audio.size(); ++i)
        if (std::memcmp(&cached.audio[i], &everything.audio[i], sizeof(float)) != 0)
            FAIL() << "sample " << i << " (block " << i / 16 << "): " << cached.audio[i] << " vs "
                   << everything.audio[i];

    ASSERT_EQ(cached.reports.size(), everything.reports.size());
    int delayReports = 0;
    for (std::size_t i = 0; i < cached.reports.size(); ++i)
    {
        auto &a = cached.reports[i];
        auto &b = everything.reports[i];
        EXPECT_EQ(a.type, b.type) << i;
        EXPECT_EQ(a.paramId, b.paramId) << i;
        EXPECT_EQ(std::memcmp(&a.value, &b.value, sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(a.delayTimes, b.delayTimes, sizeof(a.delayTimes)), 0) << i;
        delayReports += a.type == AudioToUIMsg::kDelayTimes;
    }
    EXPECT_GT(delayReports, 10);

    EXPECT_EQ(cached.hostEvents, everything.hostEvents);
    EXPECT_TRUE(sameBits(cached.finalValues, everything.finalValues));
}

INSTANTIATE_TEST_SUITE_P(BothModulationStyles, HandingOnlyChanges, ::testing::Values(0.f, 1.f));

// The reverb is told again after a reset: a new sample rate clears its
// state, and the values it then gets must be the patch's, not its defaults.
TEST(DspSync, ValuesReachTheReverbAgainAfterANewSampleRate)
{
    FakeHost host;
    auto fresh = makeEngine(host, 44100.0);
    auto reset = makeEngine(host, 48000.0);
    for (auto *e : {fresh.get(), reset.get()})
        settle(*e, 500, 1.f); // fully wet
    Noise warmUp;
    for (int blk = 0; blk < 50; ++blk)
        runBlock(*reset, Block::constant(warmUp.next()));
    reset->setSampleRate(44100.0);

    Noise a, b;
    for (int blk = 0; blk < 200; ++blk)
    {
        Block inA, inB;
        for (int i = 0; i < 8; ++i)
        {
            inA.left[i] = inA.right[i] = a.next();
            inB.left[i] = inB.right[i] = b.next();
        }
        runBlock(*fresh, inA);
        runBlock(*reset, inB);
        ASSERT_EQ(std::memcmp(fresh->output, reset->output, sizeof(fresh->output)), 0) << blk;
    }
}

// The main thread writes a whole patch under its claim (a state load). A
// block in the middle of that write keeps the values the reverb had; the
// next one hands over all of them.
TEST(DspSync, ABlockNeverTakesPartOfAWriteUnderTheMainThreadsClaim)
{
    FakeHost host;
    auto e = makeEngine(host);
    e->process(nullptr);
    ASSERT_EQ(e->paramStateOwner.load(), Engine::kOwnerNone);
    const double mixBefore = e->dspParams.mix.getDspDouble();
    const double recycleBefore = e->dspParams.recycle.getDspDouble();
    {
        Engine::ParamStateClaim claim(*e);
        param(*e, 500).value = 0.9f;
        e->process(nullptr);
        EXPECT_EQ(e->dspParams.mix.getDspDouble(), mixBefore);
        param(*e, 504).value = 0.2f;
    }
    e->process(nullptr);
    EXPECT_NE(e->dspParams.mix.getDspDouble(), mixBefore);
    EXPECT_NE(e->dspParams.recycle.getDspDouble(), recycleBefore);

    // Handed as any other block hands them.
    auto reference = makeEngine(host);
    settle(*reference, 500, 0.9f);
    settle(*reference, 504, 0.2f);
    reference->process(nullptr);
    for (std::size_t i = 0; i < e->dspParams.numEntries; ++i)
        EXPECT_EQ(e->dspParams[i].getDspDouble(), reference->dspParams[i].getDspDouble()) << i;
}

} // namespace
