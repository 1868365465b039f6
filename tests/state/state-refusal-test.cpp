// A state the plug-in cannot read fails the load and leaves the settings as
// they were; no input whatever makes it crash.

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state-session.h"

namespace
{
using namespace drevani_state_test;

TEST(StateRefusal, RefusedStatesFailAndChangeNothing)
{
    StateSession s;
    ASSERT_TRUE(s.load(stateText("Mine", {{500, "0.2"}, {504, "0.3"}})));
    s.flush();
    const auto before = s.save();
    s.hostCalls();

    const std::string refused[] = {
        std::string(1, '\0'),
        "not xml at all",
        "<other id=\"org.kestrivale.drevani-reverb\" version=\"2\"><params/></other>",
        stateText("x", {{500, "0.9"}}, "org.other.plugin"),
        "<patch version=\"2\" name=\"x\"><params><p id=\"500\" v=\"0.9\" /></params></patch>",
        stateText("x", {{500, "0.9"}}, kPluginId, "two"),
        "<patch id=\"org.kestrivale.drevani-reverb\" name=\"x\"><params/></patch>",
        "<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"x\"></patch>",
        "<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"x\"><params><p "
        "id=\"500\" v=",
        std::string(5000, '<') + "patch",
    };
    for (const auto &text : refused)
    {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_FALSE(s.load(text));
        EXPECT_TRUE(s.hostCalls().empty());
    }
    s.flush();
    EXPECT_EQ(s.save(), before);
}

// Random bytes and mutated states: any outcome but a crash, and whatever
// loads leaves every value finite and inside its range.
TEST(StateRefusal, ArbitraryBytesNeverCorruptTheSettings)
{
    StateSession s;
    auto infos = s.plugin->paramInfos();
    ASSERT_EQ(infos.size(), 11u);
    std::mt19937 rng(20261214);
    const std::string valid = stateText("Seed", {{500, "0.5"}, {509, "3"}, {508, "1"}});
    int loaded = 0;
    for (int i = 0; i < 200; ++i)
    {
        std::string bytes;
        if (i % 2)
        {
            bytes.resize(rng() % 300);
            for (auto &b : bytes)
                b = static_cast<char>(rng());
        }
        else
        {
            bytes = valid;
            for (int m = 0, n = 1 + static_cast<int>(rng() % 4); m < n; ++m)
                bytes[rng() % bytes.size()] = "<>\"'&=/ 0123456789.-e\0xpv"[rng() % 25];
        }
        if (s.load(bytes, th::StreamPlan::chunks({1 + rng() % 40})))
            ++loaded;
        s.flush();
        for (const auto &info : infos)
        {
            auto v = s.value(info.id);
            ASSERT_TRUE(std::isfinite(v)) << info.id;
            ASSERT_GE(v, info.min_value) << info.id;
            ASSERT_LE(v, info.max_value) << info.id;
        }
    }
    EXPECT_GT(loaded, 0);
}

// Hosts restore state on worker threads whose stacks are far smaller than a
// main thread's. No nesting in a state can exhaust such a stack: texts nested
// deeper than a state can be are refused before they are parsed.
TEST(StateRefusal, DeepNestingIsRefusedOnAWorkerThreadWithASmallStack)
{
    StateSession s;
    ASSERT_TRUE(s.load(stateText("Mine", {{500, "0.2"}})));
    s.flush();
    auto repeat = [](const std::string &piece, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += piece;
        return r;
    };
    const std::string head{
        "<patch id=\"org.kestrivale.drevani-reverb\" version=\"2\" name=\"Deep\"><params>"};
    const std::string deep[] = {
        repeat("<a>", 100000),
        // Well formed and otherwise a valid state, 4,093 levels deep.
        head + repeat("<a>", 4091) + "<p id=\"500\" v=\"0.9\" />" + repeat("</a>", 4091) +
            "</params></patch>",
        head + repeat("<a x=\"</a>\">", 20000),
    };
    std::vector<bool> results;
    bool normal{false};
    ASSERT_TRUE(th::runOnThreadWithStack(
        512 * 1024,
        [&]
        {
            for (const auto &text : deep)
                results.push_back(s.plugin->loadState(bytesOf(text)));
            normal = s.plugin->loadState(bytesOf(stateText("Worker", {{500, "0.6"}})));
        }));
    EXPECT_EQ(results, std::vector<bool>(std::size(deep), false));
    EXPECT_TRUE(normal);
    s.flush();
    EXPECT_FLOAT_EQ(s.value(500), 0.6f);
    EXPECT_NE(s.save().find("name=\"Worker\""), std::string::npos);
}
} // namespace
