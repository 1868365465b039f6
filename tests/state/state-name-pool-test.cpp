// Loaded patch names reach the engine whole, however many loads come and
// whether or not anything drains between them.

#include <string>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "state-session.h"

namespace
{
using namespace drevani_state_test;

// Cuts the save at its first zero byte and parses the text back into a Patch; a parse failure
// records a test failure, but the name is still returned.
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
    // Flushes after every load and checks the name at loads 0, 75, 150 and 225, then once more at
    // the end.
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

TEST(StateNamePool, LoadsThatNothingDrainsAreAllTaken)
{
    StateSession s;
    // No flush runs between these 300 loads, so the save must already show the last name. A flush
    // must then leave it unchanged, and a later load must still take effect.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(s.load(stateText("Queued " + std::to_string(i), {}))) << i;
    EXPECT_EQ(savedName(s), "Queued 299");
    s.flush();
    EXPECT_EQ(savedName(s), "Queued 299");
    ASSERT_TRUE(s.load(stateText("After", {})));
    s.flush();
    EXPECT_EQ(savedName(s), "After");
}
} // namespace
