#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kestdsp/reverb/drevani-reverb.h"

namespace
{

// The host's tail query reads the idle flag on its own thread while the
// audio thread processes; the thread sanitiser checks that this is clean.
TEST(ReverbIdleFlag, ReadFromAnotherThreadWhileProcessing)
{
    const int h = kestdsp_drevani_reverb_create(48000);
    ASSERT_NE(h, 0);
    std::atomic<bool> done{false};
    int seenIdle = 0;
    std::thread tail(
        [&]
        {
            while (!done.load())
                seenIdle += kestdsp_drevani_reverb_is_idle(h);
        });
    for (int t = 0; t < 1000; ++t)
        kestdsp_drevani_reverb_process(h, 0.5, 0.0);
    for (int t = 0; t < 60 * 48000 && !kestdsp_drevani_reverb_is_idle(h); ++t)
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
    done = true;
    tail.join();
    EXPECT_EQ(kestdsp_drevani_reverb_is_idle(h), 1);
    kestdsp_drevani_reverb_destroy(h);
}

} // namespace
