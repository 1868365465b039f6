// States written with fractional Mod(~)Style or Seed values (by hand, by
// another tool, or by earlier versions that kept a host's fraction) load as
// the whole number the reverb always read from them, save back whole, and
// sound exactly as they did.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/patch.h"
#include "state-session.h"

namespace
{
using namespace drevani_state_test;

struct StoredStep
{
    int id;
    const char *stored;
    float held;
    const char *saved;
};

const std::vector<StoredStep> kStoredSteps{
    {508, "0.7", 1.f, "1.000000"},
    {508, "0.5", 1.f, "1.000000"},
    {508, "0.49", 0.f, "0.000000"},
    {509, "12.7", 13.f, "13.000000"},
    {509, "12.5", 13.f, "13.000000"},
    {509, "12.4999", 12.f, "12.000000"},
    {509, "4242.5", 4243.f, "4243.000000"},
    {509, "16777214.5", 16777214.f, "16777214.000000"}, // the float nearest is 16777214
    {509, "16777214.7", 16777215.f, "16777215.000000"},
};

TEST(StateSteppedValues, FractionsLoadAsWholeNumbersAndSaveBackWhole)
{
    for (const auto &c : kStoredSteps)
    {
        SCOPED_TRACE(std::to_string(c.id) + " stored as " + c.stored);
        const auto state = stateText("Frac", {{c.id, c.stored}});

        // The state reader itself, as the preset files use it too.
        kestrivale::drevani::Patch read;
        ASSERT_TRUE(read.fromState(state));
        EXPECT_EQ(read.paramMap.at(static_cast<uint32_t>(c.id))->value, c.held);

        StateSession s;
        ASSERT_TRUE(s.load(state));
        EXPECT_EQ(s.value(static_cast<uint32_t>(c.id)), c.held);
        s.flush();
        EXPECT_EQ(s.value(static_cast<uint32_t>(c.id)), c.held);
        const auto saved = s.save();
        const auto entry = "<p id=\"" + std::to_string(c.id) + "\" v=\"" + c.saved + "\" />";
        EXPECT_NE(saved.find(entry), std::string::npos) << saved;
    }
}

std::vector<float> noise(std::size_t frames, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(frames);
    for (auto &x : v)
        x = d(rng);
    return v;
}

// Loads a state into a new instance and renders noise and some tail.
th::RenderResult rendered(const std::string &state)
{
    StateSession s;
    EXPECT_TRUE(s.load(state));
    s.activateAndStart();
    const auto left = noise(9600, 1), right = noise(9600, 2);
    auto r = th::renderOffline(*s.plugin, left, right, th::BlockPlan::fixed(333), {}, 4800);
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    return r;
}

TEST(StateSteppedValues, AFractionSoundsAsTheWholeNumberItLoadsAs)
{
    struct Pair
    {
        const char *style, *seed; // as stored with a fraction
        const char *wholeStyle, *wholeSeed;
    };
    for (const auto &p : std::vector<Pair>{{"0.7", "12.7", "1", "13"},
                                           {"0.49", "12.4999", "0", "12"},
                                           {"0.5", "4242.5", "1", "4243"}})
    {
        SCOPED_TRACE(std::string(p.style) + " / " + p.seed);
        // Modulated enough that the seed is heard.
        auto state = [](const char *style, const char *seed) {
            return stateText("S", {{505, "0.6"}, {508, style}, {509, seed}});
        };
        const auto fractional = rendered(state(p.style, p.seed));
        const auto whole = rendered(state(p.wholeStyle, p.wholeSeed));
        EXPECT_TRUE(fractional.left == whole.left);
        EXPECT_TRUE(fractional.right == whole.right);

        // The comparison can tell one seed from the next.
        const auto next = rendered(state(p.wholeStyle, "99"));
        EXPECT_FALSE(next.left == whole.left);
    }
}
} // namespace
