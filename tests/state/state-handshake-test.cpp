// A save brings the audio side's values to rest first: its own request is
// answered (an answer to an earlier one does not count), and without an
// answer the main thread prepares the values itself. The audio side's log
// lines about it wait for the main thread, and none is lost unannounced.

#include <atomic>
#include <cstdio>
#include <regex>
#include <sstream>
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

TEST(StateHandshake, AnAnswerToAnEarlierSaveDoesNotCount)
{
    StateSession s;
    s.activateAndStart();
    // Nothing processes during this save: it prepares on the main thread and
    // leaves its request queued.
    ASSERT_FALSE(s.save().empty());
    // The next block answers that old request; then automation starts a ramp
    // that is still running when the call ends.
    th::InputEventList in;
    in.addParamValue(8, 500, 1.0);
    s.process(in);
    ASSERT_GT(s.value(500), 0.43f);
    ASSERT_LT(s.value(500), 1.f);
    // This save must not take the old answer: the ramp ends at its target.
    EXPECT_EQ(mixEntry(s.save()), "<p id=\"500\" v=\"1.000000\" />");
}

TEST(StateHandshake, TheAudioSideAnswersWhileProcessing)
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

TEST(StateHandshake, LogLinesLostWhileTheHostNeverCallsBackAreCounted)
{
    StateSession s;
    s.activateAndStart();
    constexpr int saves{70};
    // Each block answers the save before it with a log line that waits for
    // on_main_thread, which this host never calls.
    for (int i = 0; i < saves; ++i)
    {
        ASSERT_FALSE(s.save().empty());
        s.process();
    }
    EXPECT_TRUE(s.host->callbackRequested());
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(s.host->pumpMainThread());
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
    EXPECT_EQ(ready + dropped, saves) << out;

    // Once the host calls back, nothing further is reported lost.
    s.save();
    s.process();
    ::testing::internal::CaptureStdout();
    s.host->pumpMainThread();
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("dropped"), std::string::npos) << out;
    EXPECT_NE(out.find(" Ready for Stream\n"), std::string::npos) << out;
}

// Saves while the host automates: every process call carries many value
// events, and whatever the saves overlap, the last one stands afterwards.
TEST(StateHandshake, AutomationDuringSavesIsNeverLost)
{
    StateSession s;
    s.activateAndStart();
    std::atomic<bool> saving{true};
    std::atomic<double> lastSent{0.0};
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
            }
        });
    for (int i = 0; i < 40; ++i)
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
