// The reverb's DSP parameter objects start at the patch defaults and hand
// values through unchanged.

#include <gtest/gtest.h>

#include "engine/drevani-kest-params.h"

using kestrivale::drevani::DrevaniKestParams;

// Each row names the member expected at that index, its DSP value (the patch default) and its
// linear value. Both are compared exactly, so the long digits pin the present conversion bit for
// bit.
TEST(DrevaniKestParams, StartAtTheirDefaults)
{
    DrevaniKestParams set;
    struct Row
    {
        const kestdsp::plugin::Parameter *named;
        double dsp, linear;
    } const rows[] = {
        {&set.mix, 0.43, 0.4300000034272671},
        {&set.diffusionSize, 0.35, 0.3499999977648258},
        {&set.diffusionAmount, 0.7, 0.6999999984353781},
        {&set.delaySize, 0.02, 0.019999999552965164},
        {&set.recycle, 0.7, 0.6999999984353781},
        {&set.lfoAmplitude, 0.07, 0.06999999657273293},
        {&set.lfoBaseSpeed, 0.83, 0.830000001937151},
        {&set.lfoVariation, 0.001, 0.000999998301267624},
        {&set.lfoStyle, 0.0, 0.0},
        {&set.seed, 0.0, 0.0},
        {&set.amplitude, 1.0, 0.9999999962747097},
    };
    // Checked first so the loop below never reads past rows when the set grows or shrinks.
    ASSERT_EQ(std::size(rows), DrevaniKestParams::numEntries);
    for (size_t i = 0; i < DrevaniKestParams::numEntries; ++i)
    {
        // Indexing by position must reach the named member, so the operator's order is the row
        // order: 2 is diffusionAmount, 8 lfoStyle and 9 seed.
        EXPECT_EQ(&set[i], rows[i].named) << i;
        EXPECT_EQ(set[i].getDspDouble(), rows[i].dsp) << i;
        EXPECT_EQ(set[i].getLinear(), rows[i].linear) << i;
    }
}

TEST(DrevaniKestParams, PassValuesThroughUnclamped)
{
    DrevaniKestParams set;
    // 0.99 lies above the 0.98 top the patch table gives Diffusion Amount, yet it comes back
    // unchanged, because these objects do no clamping.
    set[2].updateValueFromMapped(0.99);
    EXPECT_EQ(set[2].getDspDouble(), 0.99);
    EXPECT_EQ(set[2].getLinear(), 0.9799999963492154);

    EXPECT_EQ(set[8].displayString(), "Parabol");
    set[8].updateValueFromMapped(1);
    EXPECT_EQ(set[8].displayString(), "FBM");
    EXPECT_EQ(set[8].getDspDouble(), 1.0);

    // 16777215 is the Seed maximum in the patch table; it survives as a double and prints with no
    // decimals.
    set[9].updateValueFromMapped(16777215.0);
    EXPECT_EQ(set[9].getDspDouble(), 16777215.0);
    EXPECT_EQ(set[9].displayString(), "16777215");
}
