// Loaded patch names travel to the audio side through a pool of 128 slots
// shared by every instance: names stay whole, and slots come back.

#include <string>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "state-session.h"

namespace
{
using namespace drevani_state_test;

std::string savedName(StateSession &s)
{
    auto saved = s.save();
    kestrivale::drevani::Patch p;
    EXPECT_TRUE(p.fromState(saved.substr(0, saved.find('\0'))));
    return p.name;
}

TEST(StateNamePool, ManyLoadsKeepEveryName)
{
    StateSession s;
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(s.load(stateText("Patch " + std::to_string(i), {}))) << i;
        s.flush();
        if (i % 75 == 0)
        {
            EXPECT_EQ(savedName(s), "Patch " + std::to_string(i));
        }
    }
    EXPECT_EQ(savedName(s), "Patch 299");
}

TEST(StateNamePool, LoadsNothingDrainsAreRefusedOnceEverySlotWaits)
{
    StateSession s;
    int accepted = 0;
    while (accepted <= 128 && s.load(stateText("Queued " + std::to_string(accepted), {})))
        ++accepted;
    // Every slot of the pool may be waiting now, none is rewritten.
    EXPECT_GT(accepted, 100);
    EXPECT_LE(accepted, 128);
    EXPECT_FALSE(s.load(stateText("Refused", {})));
    s.flush();
    EXPECT_EQ(savedName(s), "Queued " + std::to_string(accepted - 1));
    ASSERT_TRUE(s.load(stateText("After", {})));
    s.flush();
    EXPECT_EQ(savedName(s), "After");
}
} // namespace
