// Host state save and load through the built plug-in: the exact text, byte
// identical round trips (also under a comma-decimal locale), the host calls
// a load makes, names and values as they come back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "state-session.h"

namespace
{
using namespace drevani_state_test;

// Reads a saved state (zero byte included) back into a patch.
std::string nameIn(const std::string &saved)
{
    kestrivale::drevani::Patch p;
    EXPECT_TRUE(p.fromState(saved.substr(0, saved.find('\0')))) << saved;
    return p.name;
}

TEST(StateRoundTrip, AFreshInstanceSavesTheDefaultText)
{
    StateSession s;
    EXPECT_EQ(s.save(), defaultState());
    // With nothing owed to the host, a save asks it for nothing.
    EXPECT_TRUE(s.hostCalls().empty());
}

TEST(StateRoundTrip, SaveLoadSaveGivesIdenticalBytes)
{
    const auto state = stateText("Hall", {{509, "16777215"},
                                          {500, "0.61"},
                                          {502, "0.123456789"},
                                          {508, "1"},
                                          {510, "0.000001"},
                                          {506, "1e-3"}});
    for (bool comma : {false, true})
    {
        SCOPED_TRACE(comma ? "comma-decimal locale" : "classic locale");
        std::unique_ptr<CommaLocale> locale;
        if (comma)
        {
            locale = std::make_unique<CommaLocale>();
            if (!locale->active())
            {
                ADD_FAILURE() << "no comma-decimal locale could be made";
                continue;
            }
        }
        StateSession s;
        ASSERT_TRUE(s.load(state));
        s.flush();
        auto first = s.save();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, stateText("Hall", {{500, "0.610000"},
                                            {510, "0.000001"},
                                            {501, "0.350000"},
                                            {502, "0.123457"},
                                            {503, "0.020000"},
                                            {504, "0.700000"},
                                            {505, "0.070000"},
                                            {506, "0.001000"},
                                            {507, "0.001000"},
                                            {508, "1.000000"},
                                            {509, "16777215.000000"}}) +
                             std::string(1, '\0'));
        ASSERT_TRUE(s.load(first));
        s.flush();
        EXPECT_EQ(s.save(), first);

        // A second instance restores the same bytes.
        StateSession other;
        ASSERT_TRUE(other.load(first));
        other.flush();
        EXPECT_EQ(other.save(), first);
    }
}

TEST(StateRoundTrip, ALoadTakesEffectAtOnceAndHasTheHostRescan)
{
    StateSession s;
    s.activateAndStart();
    ASSERT_TRUE(s.load(stateText("Room", {{500, "0.5"}, {509, "42"}})));
    // The load itself asks for the main-thread callback that rescans
    // values and texts, then has the host rescan the values and flush.
    EXPECT_EQ(s.hostCalls(),
              (std::vector<std::string>{"host.request_callback", "params.rescan(flags=1)",
                                        "params.request_flush"}));
    // In the engine before any block runs.
    EXPECT_FLOAT_EQ(s.value(500), 0.5f);
    EXPECT_FLOAT_EQ(s.value(509), 42.f);
    EXPECT_FLOAT_EQ(s.value(504), 0.7f);
    s.process();
    EXPECT_FLOAT_EQ(s.value(500), 0.5f);
    EXPECT_TRUE(s.host->pumpMainThread());
    EXPECT_EQ(s.hostCalls(), (std::vector<std::string>{"params.rescan(flags=3)"}));
}

TEST(StateRoundTrip, ALoadNotYetFlushedIsInTheNextSave)
{
    // A host that restores a project and saves it again before it ever
    // activates or flushes the plug-in.
    StateSession s;
    const auto state = stateText("Restored", {{500, "0.300000"}});
    ASSERT_TRUE(s.load(state));
    auto saved = s.save();
    EXPECT_NE(saved.find("name=\"Restored\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<p id=\"500\" v=\"0.300000\" />"), std::string::npos) << saved;
}

TEST(StateRoundTrip, HostsWithoutParamsStillLoadAndSave)
{
    for (bool partial : {false, true})
    {
        th::HostOptions o;
        (partial ? o.partialExtensions : o.withheldExtensions).insert("clap.params");
        StateSession s(o);
        ASSERT_TRUE(s.load(stateText("Plain", {{500, "0.25"}})));
        s.flush();
        auto saved = s.save();
        EXPECT_NE(saved.find("<p id=\"500\" v=\"0.250000\" />"), std::string::npos) << saved;
        EXPECT_EQ(s.host->calls().count("params.request_flush"), 0u);
        EXPECT_EQ(s.host->calls().count("params.rescan"), 0u);
        EXPECT_EQ(partial,
                  s.host->calls().anyLogContains("clap_host_params is partially implemented"));
    }
}

TEST(StateRoundTrip, NamesComeBackAsTheyWent)
{
    struct Case
    {
        std::string attr, name;
    };
    const std::string longName(300, 'L');
    const Case cases[] = {
        {"Big Hall", "Big Hall"},
        {"a &quot;q&quot; &amp; b", "a \"q\" & b"},
        {"it&apos;s &lt;x&gt;", "it's <x>"},
        {"both &quot; and &apos;", "both \" and '"},
        {longName, longName.substr(0, 255)},
        {"", ""},
    };
    for (const auto &c : cases)
    {
        StateSession s;
        ASSERT_TRUE(s.load(stateText(c.attr, {})));
        s.flush();
        auto first = s.save();
        EXPECT_EQ(nameIn(first), c.name) << first;
        ASSERT_TRUE(s.load(first));
        s.flush();
        EXPECT_EQ(s.save(), first);
    }
}

TEST(StateRoundTrip, ValuesAreReadAsTheStateHoldsThem)
{
    // Entries in any order, some missing (defaults), unknown ids skipped,
    // values outside a range limited to it, non-finite ones ignored.
    StateSession s;
    ASSERT_TRUE(s.load(stateText("x",
                                 {{509, "7"},
                                  {999, "1"},
                                  {504, "1.5"},
                                  {501, "-3"},
                                  {505, "nan"},
                                  {506, "inf"},
                                  {500, "0.9"}},
                                 kPluginId, "1")));
    s.flush();
    EXPECT_FLOAT_EQ(s.value(509), 7.f);
    EXPECT_FLOAT_EQ(s.value(504), 0.98f);
    EXPECT_FLOAT_EQ(s.value(501), 0.f);
    EXPECT_FLOAT_EQ(s.value(505), 0.07f);
    EXPECT_FLOAT_EQ(s.value(506), 0.83f);
    EXPECT_FLOAT_EQ(s.value(500), 0.9f);
    EXPECT_FLOAT_EQ(s.value(510), 1.f);
}
} // namespace
