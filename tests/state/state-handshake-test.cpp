// A save brings the values to rest itself, whether or not audio runs: it
// writes the targets of running ramps, never waits for a block, and loses no
// automation that arrives while it holds the values.

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "state-session.h"

namespace
{
using namespace drevani_state_test;

std::string mixEntry(const std::string &saved)
{
    auto at = saved.find("<p id=\"500\"");
    return at == std::string::npos ? "" : saved.substr(at, saved.find("/>", at) + 2 - at);
}

TEST(StateHandshake, ASaveWithoutProcessingWritesTheTargetsOfRunningRamps)
{
    StateSession s;
    s.activateAndStart();
    // Nothing processes during this save; it does the audio side's share
    // itself and leaves nothing queued for the next block.
    ASSERT_FALSE(s.save().empty());
    // Automation starts a ramp that is still running when the call ends.
    th::InputEventList in;
    in.addParamValue(8, 500, 1.0);
    s.process(in);
    ASSERT_GT(s.value(500), 0.43f);
    ASSERT_LT(s.value(500), 1.f);
    // The ramp ends at its target.
    EXPECT_EQ(mixEntry(s.save()), "<p id=\"500\" v=\"1.000000\" />");
    EXPECT_EQ(s.value(500), 1.f);
}

TEST(StateHandshake, ASaveWhileProcessingWritesTheTargets)
{
    StateSession s;
    s.activateAndStart();
    th::InputEventList in;
    in.addParamValue(56, 500, 0.9);
    s.process(in);
    ASSERT_LT(s.value(500), 0.9f);

    std::atomic<bool> saving{true};
    std::thread audio(
        [&]
        {
            th::ProcessBuffers buffers(64);
            th::InputEventList none;
            th::OutputEventList out;
            while (saving.load())
            {
                out.clear();
                s.plugin->process(buffers, 64, none, out);
            }
        });
    auto saved = s.save();
    saving.store(false);
    audio.join();
    EXPECT_EQ(mixEntry(saved), "<p id=\"500\" v=\"0.900000\" />");
}

// Saves while the host automates: every process call carries many value
// events, and whatever the saves overlap, the last one stands afterwards.
TEST(StateHandshake, AutomationDuringSavesIsNeverLost)
{
    StateSession s;
    s.activateAndStart();
    std::atomic<bool> saving{true};
    std::atomic<double> lastSent{0.0};
    std::atomic<int> rounds{0};
    std::thread audio(
        [&]
        {
            th::ProcessBuffers buffers(64);
            th::OutputEventList out;
            for (int round = 0; saving.load(); ++round)
            {
                th::InputEventList in;
                double v = 0.0;
                for (int i = 0; i < 300; ++i)
                {
                    v = ((round * 300 + i) % 997) / 997.0;
                    in.addParamValue(static_cast<uint32_t>(i * 64 / 300), 500, v);
                }
                out.clear();
                s.plugin->process(buffers, 64, in, out);
                lastSent.store(v);
                rounds.fetch_add(1);
            }
        });
    // A save takes microseconds: go on saving until the saves have overlapped
    // many process calls.
    for (int i = 0; i < 40 || rounds.load() < 40; ++i)
        EXPECT_FALSE(s.save().empty());
    saving.store(false);
    audio.join();
    for (int i = 0; i < 2; ++i)
        s.process();
    EXPECT_EQ(s.value(500), static_cast<float>(lastSent.load()));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "<p id=\"500\" v=\"%.6f\" />",
                  static_cast<double>(static_cast<float>(lastSent.load())));
    EXPECT_EQ(mixEntry(s.save()), expected);
}
} // namespace
