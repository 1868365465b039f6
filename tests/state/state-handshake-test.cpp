// A save brings the audio side's values to rest first: its own request is
// answered (an answer to an earlier one does not count), and without an
// answer the main thread prepares the values itself.

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "state-session.h"

namespace
{
using namespace drevani_state_test;

std::string mixEntry(std::string const &saved)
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
    std::thread audio([&] {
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
} // namespace
