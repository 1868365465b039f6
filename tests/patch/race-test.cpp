// The engine's patch is written on the audio side while the main thread
// answers host value queries and writes the state: each value must be read
// whole and the accesses must be race-free (checked under ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/patch.h"

using kestrivale::drevani::Patch;
namespace ps = sst::plugininfra::patch_support;

TEST(PatchRace, HostQueriesWhileTheAudioSideWrites)
{
    Patch patch;
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            float v{0.f};
            while (!stop.load(std::memory_order_relaxed))
            {
                for (auto *p : patch.params)
                    p->value = v;
                v = v == 0.f ? 0.5f : 0.f;
            }
        });

    for (int i = 0; i < 2000; ++i)
    {
        double v{-1};
        ASSERT_TRUE(ps::patchParamsValue(502, &v, patch));
        EXPECT_TRUE(v == 0.0 || v == 0.5 || v == double(0.7f)) << v;
        if (i % 100 == 0)
        {
            EXPECT_FALSE(patch.toState().empty());
        }
    }
    stop = true;
    audio.join();
}
