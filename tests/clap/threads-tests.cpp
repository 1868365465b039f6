// The plug-in under a host's real thread pattern: audio processed without a
// break on the audio thread while the main thread asks for values, texts and
// the tail and saves and loads state. Run under ThreadSanitizer, it shows
// that the two sides share nothing unsynchronised.

#include <atomic>
#include <thread>
#include <vector>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using ThreadsTest = PluginTest;

TEST_F(ThreadsTest, MainThreadQueriesWhileAudioRuns)
{
    Host host;
    auto plugin = activated(host);
    ASSERT_TRUE(plugin && plugin->startProcessing());
    const auto *p = plugin->plugin();

    std::atomic<bool> stop{false};
    std::atomic<int> errors{0};
    std::thread audio(
        [&]
        {
            ThreadRoleScope role(ThreadRole::Audio);
            ProcessBuffers buffers(64);
            for (uint32_t i = 0; i < 64; ++i)
                buffers.input(0)[i] = buffers.input(1)[i] = (i % 16 == 0) ? 0.5f : 0.f;
            InputEventList in;
            OutputEventList out;
            for (uint32_t call = 0; !stop.load(); ++call)
            {
                in.clear();
                in.addParamValue(call % 64, 500 + call % 11, (call % 100) / 100.0);
                out.clear();
                auto proc = processCall(buffers, 1 + call % 64, in, out);
                if (p->process(p, &proc) == CLAP_PROCESS_ERROR)
                    errors.fetch_add(1);
            }
        });

    for (int round = 0; round < 200; ++round)
    {
        for (clap_id id = 500; id <= 510; ++id)
        {
            const auto value = plugin->paramValue(id);
            EXPECT_TRUE(value);
            EXPECT_TRUE(plugin->valueToText(id, value.value_or(0)));
        }
        EXPECT_TRUE(plugin->tail());
        if (round % 50 == 0)
        {
            const auto saved = plugin->saveState();
            ASSERT_TRUE(saved);
            EXPECT_TRUE(plugin->loadState(*saved));
        }
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(errors.load(), 0);
}

} // namespace
} // namespace drevani_clap_tests
