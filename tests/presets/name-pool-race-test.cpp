// The audio side copies patch names out of the shared pool while the main
// thread queues further loads: no name may ever be torn or raced on. Runs
// under ThreadSanitizer too.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "engine/patch-name-pool.h"
#include "presets/preset-manager.h"
#include "support/fake-host.h"

namespace
{
using kestrivale::drevani::MainToAudioMsg;
using kestrivale::drevani::Patch;
using kestrivale::drevani::PatchNamePool;
using kestrivale::drevani::presets::MainToAudioRing;
using kestrivale::drevani::presets::PresetManager;

// Long names fill most of a slot, so a torn copy would show.
std::string nameFor(int i)
{
    return std::to_string(i) + std::string(200, static_cast<char>('a' + i % 26));
}

void run(bool consumerReleases)
{
    constexpr int loads = 3000;
    drevani_test::FakeHost host;
    host.offerParams = false;
    auto ring = std::make_unique<MainToAudioRing>();
    std::atomic<bool> done{false};
    std::vector<std::string> copied;

    std::thread audio(
        [&]
        {
            char name[256];
            for (;;)
            {
                bool finished = done.load(std::memory_order_acquire);
                while (auto m = ring->pop())
                {
                    if (m->type != MainToAudioMsg::kSetPatchName)
                        continue;
                    // What the engine does with a name message.
                    std::strncpy(name, m->text, 255);
                    name[255] = 0;
                    if (consumerReleases)
                        PatchNamePool::release(m->text);
                    copied.emplace_back(name);
                }
                if (finished)
                    return;
                std::this_thread::yield();
            }
        });

    Patch patch;
    for (int i = 0; i < loads; ++i)
        while (
            !PresetManager::sendEntirePatchToAudio(patch, *ring, nameFor(i), &host.host, nullptr))
            std::this_thread::yield();
    done.store(true, std::memory_order_release);
    audio.join();

    ASSERT_EQ(copied.size(), static_cast<size_t>(loads));
    for (int i = 0; i < loads; ++i)
        ASSERT_EQ(copied[i], nameFor(i).substr(0, 255)) << i;

    // Hand back whatever the drained ring still holds.
    Patch last;
    ASSERT_TRUE(PresetManager::sendEntirePatchToAudio(last, *ring, "end", &host.host, nullptr));
    while (auto m = ring->pop())
        if (m->type == MainToAudioMsg::kSetPatchName)
            PatchNamePool::release(m->text);
}

TEST(NamePoolRace, ConsumerReleasesEachName)
{
    run(true);
}

TEST(NamePoolRace, ProducerReclaimsFromADrainedRing)
{
    run(false);
}
} // namespace
