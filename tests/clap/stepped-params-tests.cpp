// Mod(~)Style and Seed are stepped: whatever a host hands in, by event in a
// process call or a flush, or as text, the plug-in holds and reports the
// whole number its value text and the reverb read (the nearest, halves up),
// also while a ramp moves between two whole numbers.

#include <cmath>
#include <string>
#include <vector>

#include "plugin-fixture.h"

namespace drevani_clap_tests
{
namespace
{

using SteppedParamTest = PluginTest;

constexpr clap_id kStyle = 508;
constexpr clap_id kSeed = 509;

struct SteppedCase
{
    clap_id id;
    double sent;
    double held;
    const char *text;
};

// Doubles as hosts send them; the plug-in takes the nearest float first, as
// it always has (16777214.5 lies between two floats and goes to the even one).
const std::vector<SteppedCase> kSteppedCases{
    {kStyle, 0.7, 1.0, "FBM"},
    {kStyle, 0.5, 1.0, "FBM"},
    {kStyle, 0.49, 0.0, "Parabol"},
    {kStyle, 0.9999, 1.0, "FBM"},
    {kSeed, 12.7, 13.0, "13"},
    {kSeed, 12.5, 13.0, "13"},
    {kSeed, 12.4999, 12.0, "12"},
    {kSeed, 0.5, 1.0, "1"},
    {kSeed, 8388606.5, 8388607.0, "8388607"},
    {kSeed, 16777213.6, 16777214.0, "16777214"},
    {kSeed, 16777214.5, 16777214.0, "16777214"},
    {kSeed, 16777214.7, 16777215.0, "16777215"},
    {kSeed, 16777215.4, 16777215.0, "16777215"},
};

enum class Road
{
    process,      // an event in a process call
    activeFlush,  // a flush while active, then blocks to run the ramp out
    inactiveFlush // a flush before activation
};

const char *nameOf(Road r)
{
    switch (r)
    {
    case Road::process:
        return "process";
    case Road::activeFlush:
        return "active flush";
    case Road::inactiveFlush:
        return "inactive flush";
    }
    return "";
}

TEST_F(SteppedParamTest, HostEventsAreHeldAsTheWholeNumberTheirTextShows)
{
    for (Road road : {Road::process, Road::activeFlush, Road::inactiveFlush})
        for (const auto &c : kSteppedCases)
        {
            SCOPED_TRACE(std::string(nameOf(road)) + ": " + std::to_string(c.id) + " sent " +
                         std::to_string(c.sent));
            Host host;
            auto plugin = road == Road::inactiveFlush ? create(host) : activated(host);
            ASSERT_TRUE(plugin);
            if (road == Road::inactiveFlush)
                ASSERT_TRUE(plugin->init());
            else
                ASSERT_TRUE(plugin->startProcessing());

            const auto textBefore = plugin->valueToText(c.id, c.sent);
            ProcessBuffers buffers(512);
            InputEventList in;
            in.addParamValue(0, c.id, c.sent);
            OutputEventList out;
            if (road == Road::process)
                ASSERT_TRUE(plugin->process(buffers, 512, in, out).faults.empty());
            else
            {
                ASSERT_TRUE(plugin->flushParams(in, out).empty());
                if (road == Road::activeFlush)
                {
                    InputEventList none;
                    ASSERT_TRUE(plugin->process(buffers, 512, none, out).faults.empty());
                }
            }

            const auto held = plugin->paramValue(c.id);
            ASSERT_TRUE(held);
            EXPECT_EQ(*held, c.held);
            EXPECT_EQ(plugin->valueToText(c.id, *held), c.text);
            EXPECT_EQ(textBefore, c.text) << "the text already read the fraction so";
        }
}

// A ramp from one whole number to another passes through fractions; the host
// reading the value at any block sees whole numbers only.
TEST_F(SteppedParamTest, RampsShowTheHostOnlyWholeNumbers)
{
    struct Ramp
    {
        clap_id id;
        double to;
    };
    for (const Ramp r : {Ramp{kSeed, 100.0}, Ramp{kStyle, 1.0}, Ramp{kSeed, 16777215.0}})
    {
        SCOPED_TRACE(std::to_string(r.id) + " to " + std::to_string(r.to));
        Host host;
        auto plugin = activated(host);
        ASSERT_TRUE(plugin && plugin->startProcessing());
        ProcessBuffers buffers(8);
        std::fill(buffers.input(0), buffers.input(0) + 8, 0.25f);
        InputEventList in;
        in.addParamValue(0, r.id, r.to);
        OutputEventList out;
        std::vector<double> seen;
        for (int block = 0; block < 20; ++block)
        {
            ASSERT_TRUE(plugin->process(buffers, 8, in, out).faults.empty());
            in.clear();
            const double v = plugin->paramValue(r.id).value_or(-1.0);
            if (seen.empty() || seen.back() != v)
                seen.push_back(v);
        }
        EXPECT_EQ(seen.back(), r.to);
        EXPECT_GT(seen.size(), 1u) << "the value moves in steps";
        for (double v : seen)
            EXPECT_EQ(v, std::floor(v)) << v;
    }
}

TEST_F(SteppedParamTest, TypedTextGivesTheWholeNumberTheValueWouldHold)
{
    Host host;
    auto plugin = create(host);
    ASSERT_TRUE(plugin && plugin->init());
    struct Typed
    {
        const char *text;
        double value;
    };
    for (const auto &t : std::vector<Typed>{{"12.7", 13.0},
                                            {"12.5", 13.0},
                                            {"12.4999", 12.0},
                                            {" 42", 42.0},
                                            {"+7", 7.0},
                                            {"16777214.5", 16777214.0},
                                            {"16777215.4", 16777215.0},
                                            {"0", 0.0}})
    {
        const auto v = plugin->textToValue(kSeed, t.text);
        ASSERT_TRUE(v) << t.text;
        EXPECT_EQ(*v, t.value) << t.text;
        EXPECT_EQ(plugin->valueToText(kSeed, *v), plugin->valueToText(kSeed, t.value)) << t.text;
    }
    for (const char *refused : {"16777216", "-1", "seed", "", "nan", "inf"})
        EXPECT_FALSE(plugin->textToValue(kSeed, refused)) << refused;
    EXPECT_FALSE(plugin->textToValue(kStyle, "1")) << "the style's names are not typed";
}

} // namespace
} // namespace drevani_clap_tests
