// The engine with its three threads at once: the audio side processing and
// taking host automation, the main thread sending edits, whole state loads
// and state-save preparations, and an editor draining the reports. Run
// under ThreadSanitizer: every message must arrive whole and in order, or
// be refused at the sender, and a state save, which drains the ring and
// settles the values on the main thread while audio runs, must not race.
#include "engine-test-support.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace
{
using namespace drevani_test;

constexpr int kAudioBlocks = 20000;
constexpr std::uint32_t kEdited = 503;    // edited by the main thread, increasing values
constexpr std::uint32_t kAutomated = 505; // automated by the host on the audio thread
constexpr std::size_t kLoadNames = 128;

// Names of state loads stay readable until drained, as state load's own pool does.
char gLoadNames[kLoadNames][256];

struct EditorSide
{
    std::atomic<int> loadNamesSeen{0};
    std::atomic<int> faults{0};

    void check(Engine &e, const AudioToUIMsg &m)
    {
        switch (m.type)
        {
        case AudioToUIMsg::kParamValue:
        {
            auto it = e.patch.paramMap.find(m.paramId);
            if (it == e.patch.paramMap.end() || !std::isfinite(m.value) ||
                m.value < it->second->meta.minVal || m.value > it->second->meta.maxVal)
                ++faults;
            break;
        }
        case AudioToUIMsg::kPatchName:
        {
            if (m.text == nullptr)
            {
                ++faults;
                break;
            }
            char copy[256];
            std::memcpy(copy, m.text, sizeof(copy));
            copy[255] = 0;
            if (std::strncmp(copy, "Load ", 5) == 0)
                ++loadNamesSeen;
            else if (std::strcmp(copy, "Init") != 0)
                ++faults;
            break;
        }
        case AudioToUIMsg::kChangedFlag:
            if (m.paramId > 1)
                ++faults;
            break;
        case AudioToUIMsg::kParamsChanged:
        case AudioToUIMsg::kSampleRate:
            break;
        case AudioToUIMsg::kDelayTimes:
            for (float t : m.delayTimes)
                if (!(t >= 0.f && t <= 1.f))
                    ++faults;
            break;
        default:
            ++faults;
        }
    }
};

TEST(EngineThreads, RingsAndStateSavesUnderLoad)
{
    for (std::size_t i = 0; i < kLoadNames; ++i)
        std::snprintf(gLoadNames[i], sizeof(gLoadNames[i]), "Load %zu", i);

    FakeHost host;
    auto e = makeEngine(host);
    ASSERT_TRUE(e->mainToAudio.push(msg(MainToAudioMsg::kEditorOpen, 1)));
    const kestrivale::drevani::Patch defaults;

    std::atomic<bool> audioDone{false};
    std::atomic<bool> editorStop{false};
    EventSink sink; // audio thread only until joined
    EditorSide editor;

    std::thread audio(
        [&]
        {
            auto loud = Block::constant(0.25f);
            for (int b = 0; b < kAudioBlocks; ++b)
            {
                e->handleParamValue(nullptr, kAutomated, static_cast<float>(b % 100) * 0.01f);
                runBlock(*e, loud, sink.out());
                if (b % 64 == 0)
                    e->processUIQueue(sink.out()); // a host flush between blocks
            }
            audioDone.store(true);
        });

    std::thread ui(
        [&]
        {
            while (!editorStop.load())
            {
                while (auto m = e->audioToUI.pop())
                    editor.check(*e, *m);
                std::this_thread::yield();
            }
            while (auto m = e->audioToUI.pop())
                editor.check(*e, *m);
        });

    int editsSent = 0, loadsSent = 0, preps = 0;
    for (int k = 0; !audioDone.load(); ++k)
    {
        // An edit gesture must arrive whole: queue it only when it fits.
        MainToAudioMsg edit[3] = {
            msg(MainToAudioMsg::kBeginGesture, kEdited),
            msg(MainToAudioMsg::kSetValue, kEdited, static_cast<float>(editsSent + 1) * 1e-5f),
            msg(MainToAudioMsg::kEndGesture, kEdited)};
        if (editsSent < 90000 && e->mainToAudio.pushGroup(edit, 3))
            ++editsSent;

        // A whole state load, with few enough in flight that the editor
        // has read each name report before its slot comes round again.
        if (k % 40 == 0 && loadsSent - editor.loadNamesSeen.load() < 2)
        {
            MainToAudioMsg load[Engine::kWholePatchMessages];
            Engine::wholePatchMessages(defaults, gLoadNames[loadsSent % kLoadNames], load);
            if (e->mainToAudio.pushGroup(load, Engine::kWholePatchMessages))
                ++loadsSent;
        }

        // A preparation message for the audio side, and a state save that
        // does the audio side's share here while it runs.
        if (k % 500 == 0 && preps < 20)
        {
            e->mainToAudio.push(msg(MainToAudioMsg::kPrepareForStream));
            kestrivale::drevani::Patch saved;
            e->prepareStateSave(saved);
            for (auto *p : saved.params)
            {
                float v = p->value;
                if (!std::isfinite(v))
                    ADD_FAILURE() << "value of " << p->meta.id;
            }
            e->readyForStream.exchange(false);
            e->onMainThread();
            ++preps;
        }
        std::this_thread::yield();
    }
    audio.join();
    editorStop.store(true);
    ui.join();
    e->onMainThread();

    EXPECT_EQ(editor.faults.load(), 0);
    EXPECT_GT(editsSent, 0);
    EXPECT_GT(loadsSent, 0);

    // Edits reached the host whole and in order: begin, value, end, with
    // values rising.
    double lastValue = 0.0;
    int state = 0, valuesSeen = 0;
    for (std::size_t i = 0; i < sink.events.size(); ++i)
    {
        auto &h = sink.header(i);
        ASSERT_EQ(h.space_id, CLAP_CORE_EVENT_SPACE_ID);
        if (h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
        {
            ASSERT_EQ(state, 0) << i;
            state = 1;
        }
        else if (h.type == CLAP_EVENT_PARAM_VALUE)
        {
            ASSERT_EQ(state, 1) << i;
            auto v = sink.as<clap_event_param_value>(i).value;
            ASSERT_GT(v, lastValue) << i;
            lastValue = v;
            ++valuesSeen;
            state = 2;
        }
        else
        {
            ASSERT_EQ(h.type, CLAP_EVENT_PARAM_GESTURE_END);
            ASSERT_EQ(state, 2) << i;
            state = 0;
        }
    }

    // The smoothing list is intact: links agree with each other, and no
    // parameter off the list holds a link.
    std::size_t walked = 0;
    for (Param *p = e->smoothingHead, *prev = nullptr; p != nullptr; prev = p, p = p->smoothNext)
    {
        ASSERT_EQ(p->smoothPrev, prev);
        ASSERT_LE(++walked, e->patch.params.size());
    }
    std::size_t linked = 0; // parameters that look listed: only those walked may
    for (const Param *p : e->patch.params)
        linked += p == e->smoothingHead || p->smoothNext != nullptr || p->smoothPrev != nullptr;
    EXPECT_EQ(walked, linked);
    EXPECT_EQ(e->paramStateOwner.load(), Engine::kOwnerNone);

    // Whatever was still queued drains cleanly.
    e->processUIQueue(nullptr);
    EXPECT_TRUE(e->mainToAudio.empty());
    EXPECT_LE(valuesSeen, editsSent);
}

// Most blocks have no message, refresh or ramp to deal with and so do not
// claim the parameter state at all. State saves must still be safe against
// them, and the odd block with work must still get its claim.
TEST(EngineThreads, QuietBlocksAndStateSaves)
{
    FakeHost host;
    auto e = makeEngine(host);
    std::atomic<bool> audioDone{false};

    std::thread audio(
        [&]
        {
            auto loud = Block::constant(0.25f);
            for (int b = 0; b < 3 * kAudioBlocks; ++b)
            {
                if (b % 1000 == 0)
                    e->handleParamValue(nullptr, kAutomated, (b / 1000) % 2 != 0 ? 0.2f : 0.8f);
                runBlock(*e, loud);
            }
            audioDone.store(true);
        });

    int preps = 0;
    float lastEdit = 0.f;
    for (int k = 0; !audioDone.load(); ++k)
    {
        if (k % 64 == 0 && preps < 40)
        {
            kestrivale::drevani::Patch saved;
            e->prepareStateSave(saved);
            for (auto *p : saved.params)
            {
                float v = p->value;
                if (!std::isfinite(v))
                    ADD_FAILURE() << "value of " << p->meta.id;
            }
            e->readyForStream.exchange(false);
            ++preps;
        }
        if (k % 16 == 0)
        {
            lastEdit = static_cast<float>(k % 1000) * 1e-3f;
            MainToAudioMsg edit[3] = {msg(MainToAudioMsg::kBeginGesture, kEdited),
                                      msg(MainToAudioMsg::kSetValue, kEdited, lastEdit),
                                      msg(MainToAudioMsg::kEndGesture, kEdited)};
            e->mainToAudio.pushGroup(edit, 3);
        }
        while (e->audioToUI.pop())
        {
        }
        std::this_thread::yield();
    }
    audio.join();

    // Every edit was taken and the last one's ramp ends where it should.
    runSilentBlocks(*e, 40);
    EXPECT_TRUE(e->mainToAudio.empty());
    EXPECT_EQ(param(*e, kEdited).value, lastEdit);
    EXPECT_EQ(e->paramStateOwner.load(), Engine::kOwnerNone);
    std::size_t walked = 0;
    for (Param *p = e->smoothingHead, *prev = nullptr; p != nullptr; prev = p, p = p->smoothNext)
    {
        ASSERT_EQ(p->smoothPrev, prev);
        ASSERT_LE(++walked, e->patch.params.size());
    }
    std::size_t linked = 0; // parameters that look listed: only those walked may
    for (const Param *p : e->patch.params)
        linked += p == e->smoothingHead || p->smoothNext != nullptr || p->smoothPrev != nullptr;
    EXPECT_EQ(walked, linked);
}

} // namespace
