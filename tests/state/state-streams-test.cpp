// State through streams that move a few bytes at a time, stop early or fail.

#include <string>

#include <gtest/gtest.h>

#include "state-session.h"

namespace
{
using namespace drevani_state_test;

const std::string loadedText = stateText("Streamed", {{500, "0.55"}, {509, "99"}});

TEST(StateStreams, ReadsAndWritesInAnyChunkSize)
{
    for (uint64_t chunk : {1u, 17u, 23u, 255u, 257u})
    {
        SCOPED_TRACE(chunk);
        StateSession s;
        ASSERT_TRUE(s.load(loadedText, th::StreamPlan::chunks({chunk})));
        s.flush();
        EXPECT_FLOAT_EQ(s.value(500), 0.55f);
        EXPECT_FLOAT_EQ(s.value(509), 99.f);
        auto whole = s.save();
        EXPECT_EQ(s.save(th::StreamPlan::chunks({chunk})), whole);
        EXPECT_EQ(s.save(th::StreamPlan::chunks({chunk, 3, 1})), whole);
    }
}

TEST(StateStreams, ReadsStreamsLongerThanTheFirstBuffer)
{
    // A comment pads the state past 64 KiB and past several buffer doublings.
    std::string padded = "<!--" + std::string(300000, 'c') + "-->" + loadedText;
    StateSession s;
    ASSERT_TRUE(s.load(padded, th::StreamPlan::chunks({4096, 1, 255})));
    s.flush();
    EXPECT_FLOAT_EQ(s.value(500), 0.55f);
}

TEST(StateStreams, AStreamThatStopsEarlyOrFailsChangesNothing)
{
    StateSession s;
    ASSERT_TRUE(s.load(loadedText));
    s.flush();
    const auto before = s.save();

    EXPECT_FALSE(s.load(""));
    // The end of a stream comes where the host says; a cut state is no state.
    EXPECT_FALSE(s.load(loadedText, th::StreamPlan::chunks({100, 0})));
    th::StreamPlan failing;
    failing.chunkSizes = {17};
    failing.failAfterBytes = 60;
    EXPECT_FALSE(s.load(loadedText, failing));
    s.flush();
    EXPECT_EQ(s.save(), before);
    EXPECT_EQ(s.host->calls().count("params.rescan"), 1u);
}

TEST(StateStreams, AWriteErrorFailsTheSave)
{
    StateSession s;
    th::StreamPlan failing;
    failing.chunkSizes = {23};
    failing.failAfterBytes = 100;
    EXPECT_EQ(s.save(failing), "");
    // A stream that keeps taking nothing gives up instead of hanging.
    EXPECT_EQ(s.save(th::StreamPlan::chunks({0})), "");
    // The next save starts afresh.
    EXPECT_EQ(s.save(), defaultState());
}
} // namespace
