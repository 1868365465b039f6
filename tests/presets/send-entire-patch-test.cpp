/*
 * Tests for PresetManager::sendEntirePatchToAudio, which queues a whole patch on a main-to-audio
 * ring as one group of messages and asks the host for a flush. Each fixture has its own ring, a
 * fake host that records its calls, and a temporary documents folder. Names travel as pointers
 * into PatchNamePool slots, so tests drain rings through popAll, which releases each name it
 * reads, and TearDown checks that no slot is left in flight. The cases cover message order and
 * values, name length, hosts without params or flush, a full ring, slot exhaustion, slot
 * reclaiming, and how often the member form looks up the params extension.
 */
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/patch.h"
#include "engine/patch-name-pool.h"
#include "presets/preset-manager.h"
#include "support/fake-host.h"
#include "support/temp-folder.h"

namespace
{
using kestrivale::drevani::Engine;
using kestrivale::drevani::kParamCount;
using kestrivale::drevani::MainToAudioMsg;
using kestrivale::drevani::Patch;
using kestrivale::drevani::PatchNamePool;
using kestrivale::drevani::presets::MainToAudioRing;
using kestrivale::drevani::presets::PresetManager;
using M = MainToAudioMsg;

// Pops every message in order and keeps a copy of each; for a name message it can also record the
// text, then releases that message's pool slot, since whoever reads the name message is the one
// who frees it.
std::vector<M> popAll(MainToAudioRing &ring, std::vector<std::string> *names = nullptr)
{
    std::vector<M> out;
    while (auto m = ring.pop())
    {
        out.push_back(*m);
        // Only name messages carry a pool slot; the text of other messages is left alone.
        if (m->type == M::kSetPatchName)
        {
            if (names)
                names->emplace_back(m->text);
            // The text is copied into names first, because it points into the slot that this call
            // gives up.
            PatchNamePool::release(m->text);
        }
    }
    return out;
}

class SendEntirePatch : public ::testing::Test
{
  protected:
    // Drains the shared ring so that any name still queued is released before the in-flight count
    // is checked; names queued on other rings have to be drained by the test itself.
    void TearDown() override
    {
        popAll(*ring);
        EXPECT_EQ(PatchNamePool::inFlightCount(), 0u) << "a test left name slots in flight";
    }
    // The member form builds a manager, which looks at the documents folder.
    drevani_test::TempDocuments docs{"drevani-queue"};
    // Records host calls in host.calls; tests take extensions away through offerParams and
    // params.request_flush.
    drevani_test::FakeHost host;
    std::unique_ptr<MainToAudioRing> ring = std::make_unique<MainToAudioRing>();
};

TEST_F(SendEntirePatch, QueuesTheWholePatchThenAsksForAFlush)
{
    Patch patch;
    patch.drevaniNode.mix.value = 0.25f;
    patch.drevaniNode.seed.value = 12345.f;
    patch.drevaniNode.amplitude.value = 0.5f;
    ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, "Hall", &host.host, nullptr));
    // Exactly one host call is made, the flush request.
    EXPECT_EQ(host.calls, std::vector<std::string>{"flush"});

    std::vector<std::string> names;
    auto msgs = popAll(*ring, &names);
    // The group holds the name, a stop, one silent set per parameter, then four tail messages, so
    // the test reads at least 2 + kParamCount + 4 entries.
    ASSERT_EQ(msgs.size(), Engine::kWholePatchMessages);
    EXPECT_EQ(names, std::vector<std::string>{"Hall"});
    EXPECT_EQ(msgs[0].type, M::kSetPatchName);
    // The name comes first, and audio is stopped before any value is set.
    EXPECT_EQ(msgs[1].type, M::kStopAudio);
    // Parameters are queued in this id order, not in ascending order: 510 comes second.
    const uint32_t hostOrder[] = {500, 510, 501, 502, 503, 504, 505, 506, 507, 508, 509};
    // The three values the test set, 0.25, 0.5 and 12345, land first, second and last; the others
    // are those of a default Patch.
    const float values[] = {0.25f, 0.5f,  0.35f,  0.7f, 0.02f,  0.7f,
                            0.07f, 0.83f, 0.001f, 0.f,  12345.f};
    // Ties both tables to the parameter count, so adding a parameter breaks the build here rather
    // than letting the loop read past them.
    static_assert(std::size(hostOrder) == kParamCount && std::size(values) == kParamCount);
    for (std::size_t i = 0; i < kParamCount; ++i)
    {
        EXPECT_EQ(msgs[2 + i].type, M::kSetValueSilently);
        EXPECT_EQ(msgs[2 + i].paramId, hostOrder[i]);
        // The id is streamed with a failure so it shows which parameter went wrong.
        EXPECT_EQ(msgs[2 + i].value, values[i]) << hostOrder[i];
    }
    // After the last parameter, audio restarts, the patch is marked clean, smoothing snaps, and a
    // rescan is requested.
    const auto *tail = &msgs[2 + kParamCount];
    EXPECT_EQ(tail[0].type, M::kStartAudio);
    EXPECT_EQ(tail[1].type, M::kPatchIsClean);
    EXPECT_EQ(tail[2].type, M::kSnapSmoothing);
    EXPECT_EQ(tail[3].type, M::kRequestRescan);
}

TEST_F(SendEntirePatch, NamesAreCutTo255Bytes)
{
    Patch patch;
    // A 300-byte name with '&' and '"' near its start; the result must equal the plain 255-byte
    // prefix, so those characters are neither escaped nor allowed to lengthen it.
    std::string longName(300, 'q');
    longName[10] = '&';
    longName[11] = '"';
    ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, longName, &host.host, nullptr));
    std::vector<std::string> names;
    popAll(*ring, &names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], longName.substr(0, 255));
}

TEST_F(SendEntirePatch, HostsWithoutParamsOrFlushStillGetThePatch)
{
    Patch patch;
    // With no host the call returns false and queues nothing.
    EXPECT_FALSE(PresetManager::sendEntirePatchToAudio(patch, *ring, "x", nullptr, nullptr));
    EXPECT_EQ(ring->size(), 0u);

    // A host that does not offer params still gets the full group, and the call reports success.
    host.offerParams = false;
    EXPECT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, "x", &host.host, nullptr));
    host.offerParams = true;
    // With params but no request_flush, the group is still queued and no flush call is recorded.
    host.params.request_flush = nullptr;
    EXPECT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, "x", &host.host, nullptr));
    EXPECT_TRUE(host.calls.empty());
    // Each of the two successful calls queued one full group, and the failed call queued none.
    EXPECT_EQ(popAll(*ring).size(), 2 * Engine::kWholePatchMessages);
}

TEST_F(SendEntirePatch, AFullRingGetsNothingAndReleasesTheName)
{
    Patch patch;
    // Fills the ring until less than one group's worth of space is left, so the group cannot fit
    // even though some space remains; these filler messages have null text and hold no slot.
    while (ring->freeSpace() >= Engine::kWholePatchMessages)
        ring->push(M{M::kEditorOpen, 0, 0.f, nullptr});
    auto before = ring->size();
    // The refusal is reported on stdout, and the test only checks that something was printed.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PresetManager::sendEntirePatchToAudio(patch, *ring, "x", &host.host, nullptr));
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    // Nothing partial is pushed, and the name slot is handed back even though no reader ever saw
    // it.
    EXPECT_EQ(ring->size(), before);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(PatchNamePool::inFlightCount(), 0u);
}

// A name slot is never rewritten while its message may still be read: once
// every slot is in flight, a further load is refused rather than reuse one.
TEST_F(SendEntirePatch, SlotsInFlightAreNeverReused)
{
    Patch patch;
    std::vector<std::unique_ptr<MainToAudioRing>> rings;
    // Each load goes to a ring of its own that is never drained, so after slotCount loads every
    // slot is in flight.
    for (size_t i = 0; i < PatchNamePool::slotCount; ++i)
    {
        rings.push_back(std::make_unique<MainToAudioRing>());
        ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(
            patch, *rings.back(), "n" + std::to_string(i), &host.host, nullptr));
    }
    testing::internal::CaptureStdout();
    // One more load finds no free slot and is refused; it prints a message and queues nothing.
    EXPECT_FALSE(PresetManager::sendEntirePatchToAudio(patch, *ring, "late", &host.host, nullptr));
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_EQ(ring->size(), 0u);

    // Each queued text is still the one it was queued with.
    for (size_t i = 0; i < rings.size(); ++i)
    {
        std::vector<std::string> names;
        // Draining a ring releases its slot, and the name read back shows that the slot was never
        // overwritten.
        popAll(*rings[i], &names);
        EXPECT_EQ(names, std::vector<std::string>{"n" + std::to_string(i)});
    }
    // Once the slots are released the same load succeeds, and TearDown's drain releases its name.
    EXPECT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, "late", &host.host, nullptr));
}

// An audio side that drains but never releases (the slots come back once
// the ring shows every earlier group handled).
TEST_F(SendEntirePatch, ADrainedRingGetsItsSlotsBack)
{
    Patch patch;
    // The drain below only pops and copies and never calls release, so slots can come back only
    // when a later send sees that the ring has been emptied.
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(patch, *ring, "n" + std::to_string(i),
                                                          &host.host, nullptr))
            << i;
        std::string copied;
        while (auto m = ring->pop())
            if (m->type == M::kSetPatchName)
                copied = m->text;
        EXPECT_EQ(copied, "n" + std::to_string(i));
    }
    // After 300 loads, at most the last load's slot is still counted, so the earlier ones were all
    // reclaimed.
    EXPECT_LE(PatchNamePool::inFlightCount(), 1u);
    // The last slot is freed by the next load's check; release it here.
    Patch p2;
    // The name of this load stays queued on the ring until TearDown's drain releases it.
    ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(p2, *ring, "last", &host.host, nullptr));
}

TEST_F(SendEntirePatch, TheMemberFormLooksUpTheHostsParamsOnce)
{
    int lookups = 0;
    // Counts each get_extension on the wrapped host and then forwards it to the inner fake host.
    struct Counting
    {
        drevani_test::FakeHost *inner;
        int *lookups;
    } counting{&host, &lookups};
    clap_host wrapped = host.host;
    wrapped.host_data = &counting;
    // A lambda with no captures converts to the plain function pointer that clap_host holds, so
    // its state comes in through host_data.
    wrapped.get_extension = [](const clap_host *h, const char *id) -> const void *
    {
        auto *c = static_cast<Counting *>(h->host_data);
        ++*c->lookups;
        return c->inner->host.get_extension(&c->inner->host, id);
    };
    // The flush goes to the wrapped host, whose data is the counter: count
    // flushes through the params table of the inner host instead.
    host.params.request_flush = [](const clap_host *) {};
    PresetManager m(&wrapped);
    Patch patch;
    ASSERT_TRUE(m.sendEntirePatchToAudio(patch, *ring, "a"));
    ASSERT_TRUE(m.sendEntirePatchToAudio(patch, *ring, "b"));
    // Two sends made one lookup, and the table kept in hostParams is the inner host's params
    // table.
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(m.hostParams, &host.params);
}
} // namespace
