/*
 * Pins exact values of the reverb's modulation: seeding of the fourteen delay lines, fbm1d noise
 * and its lattice, the parabolic shape, and the paired phase advance drevaniModUniPair. Doubles
 * are compared with exact equality, so any change in the arithmetic shows up here. The tests share
 * one static DrevaniState through scratchState and call resetState before they use it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kestdsp/math/fbm.h"
#include "kestdsp/math/hash.h"
#include "kestdsp/reverb/drevani-modulation.h"
#include "kestdsp/reverb/drevani-reset.h"

namespace kestdsp::reverb::testing
{
namespace
{

// One static state shared by the tests; each test resets it first, so nothing from an earlier test
// carries over.
DrevaniState &scratchState()
{
    static DrevaniState state;
    return state;
}

TEST(ReverbSeeding, SeedZeroLineFactorsAndIndices)
{
    DrevaniState &state = scratchState();
    resetState(state, 48000);
    reseedDelays(state, 0);
    EXPECT_EQ(state.delays[0].lengthFactor, 0.4489150617838862);
    EXPECT_EQ(state.delays[0].periodFactor, 0.47010173880523937);
    // The first index of each line shows in its noise seed.
    const std::uint32_t firstIndices[14] = {7,   144,  281,  418,  555,  692,  829,
                                            966, 1103, 1240, 1377, 1514, 1651, 1788};
    // The first indices step by 137 from 7, and each line's noise seed is fmix32 of its index xor
    // a fixed constant.
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(state.delays[k].noiseSeed, math::fmix32(firstIndices[k] ^ 0x5EED5EEDu)) << k;
    // After reseeding, every length factor lies in [0, 1] and every phase starts at 0.
    for (int k = 0; k < 14; ++k)
    {
        EXPECT_GE(state.delays[k].lengthFactor, 0.0);
        EXPECT_LE(state.delays[k].lengthFactor, 1.0);
        EXPECT_EQ(state.lines.phase[k], 0.0);
    }
    EXPECT_EQ(state.lineStyle, 0u);
}

TEST(ReverbSeeding, LargestSeedWrapsItsProduct)
{
    DrevaniState &state = scratchState();
    resetState(state, 48000);
    reseedDelays(state, 16777215);
    EXPECT_EQ(state.seed, 16777215);
    // With the seed kept as given, the first line's index comes out as 53106.
    EXPECT_EQ(state.delays[0].noiseSeed, math::fmix32(53106u ^ 0x5EED5EEDu));
}

TEST(ReverbModulation, NoiseAtOriginAndItsLattice)
{
    EXPECT_EQ(math::fbm1d(0.0, 0), 0.3702321205374084);
    const struct
    {
        std::uint32_t seed;
        double value;
    } lattice[] = {{0, -1.0},
                   {1013, 0.6457192445280309},
                   {2026, 0.7004381431500517},
                   {3039, 0.12321035171002381}};
    // Lattice seeds step by 1013; seed 0 at cell 0 gives exactly -1.0.
    for (const auto &l : lattice)
        EXPECT_EQ(math::latticeValue(0, l.seed), l.value) << l.seed;
}

TEST(ReverbModulation, NoiseStaysInRangeAndDefinedEverywhere)
{
    // From negative values up to 1e300, the noise stays within [0, 1].
    for (double x : {-3.7, 0.001, 0.5, 12.25, 268435456.3, 3e9, 1e17, 1e300})
    {
        const double v = math::fbm1d(x, 12345);
        EXPECT_GE(v, 0.0) << x;
        EXPECT_LE(v, 1.0) << x;
    }
    // NaN and infinity both give the midpoint, 0.5.
    EXPECT_EQ(math::fbm1d(std::numeric_limits<double>::quiet_NaN(), 1), 0.5);
    EXPECT_EQ(math::fbm1d(std::numeric_limits<double>::infinity(), 1), 0.5);
}

TEST(ReverbModulation, ParabolicShapeValues)
{
    const struct
    {
        double phase, value;
    } cases[] = {{0, 0.5}, {0.125, 0.125}, {0.25, 0}, {0.5, 0.5}, {0.75, 1}, {1, 0.5}};
    // The shape starts at 0.5, falls to 0 at a quarter, rises to 1 at three quarters and returns
    // to 0.5 at 1, with phase 0.125 giving 0.125.
    for (const auto &c : cases)
        EXPECT_EQ(parabolicShape(c.phase), c.value) << c.phase;
}

// Every line's value after the advance is its shape at its new phase; long
// runs cross many cached lattice cells in every octave.
TEST(ReverbModulation, PairsAdvanceTheirPhasesThenReadTheirShapes)
{
    DrevaniState &state = scratchState();
    const struct
    {
        std::uint32_t style;
        double increment;
        int steps;
    } cases[] = {{0, 0.125, 1},    {1, 0.125, 1}, {0, 0.0093, 400},
                 {1, 0.0093, 400}, {1, 1.37, 50}, {0, 2.5, 50}};
    // Increments run from 0.0093 to 2.5 per step, so phases go well past 1, with both styles.
    for (const auto &c : cases)
    {
        resetState(state, 48000);
        state.lineStyle = c.style;
        double phases[kLineCount] = {};
        for (int k = 0; k < kLineCount; ++k)
            state.lines.increment[k] = c.increment * (1.0 + 0.37 * k);
        for (int step = 0; step < c.steps; ++step)
        {
            detail::Quad values[kQuadCount];
            drevaniModUniPair(state, values);
            for (int k = 0; k < kLineCount; ++k)
            {
                // The expected phase grows by plain addition, so the state's phase must be kept
                // unwrapped.
                phases[k] = phases[k] + state.lines.increment[k];
                ASSERT_EQ(state.lines.phase[k], phases[k]) << k;
                ASSERT_EQ(values[k / 4][k % 4], lineShape(state, k))
                    << c.style << " " << step << " " << k;
            }
        }
    }
    resetState(state, 48000);
    state.lines.increment[0] = 0.125;
    detail::Quad values[kQuadCount];
    drevaniModUniPair(state, values);
    // One step of 0.125 from phase 0 with style 0 gives parabolicShape(0.125), which is 0.125.
    EXPECT_EQ(values[0][0], 0.125);
    state.lineStyle = 1;
    // With style 1, a line's shape is fbm1d at its phase, using its noise seed cast to int.
    EXPECT_EQ(lineShape(state, 1),
              math::fbm1d(state.lines.phase[1], static_cast<int>(state.delays[1].noiseSeed)));
}

} // namespace
} // namespace kestdsp::reverb::testing
