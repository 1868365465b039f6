// The floating-point guard around process: audio mode inside, the caller's
// mode back afterwards, on every way out.

#include <cfenv>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "sst/plugininfra/cpufeatures.h"

namespace
{
using sst::plugininfra::cpufeatures::FPUStateGuard;

// Opaque to the optimiser and never inlined, so every operation below runs
// on the FPU at the point of the call, in the mode set there, rather than
// being folded or moved across the mode changes.
[[gnu::noinline]] float opaque(float v)
{
    __asm__ __volatile__("" : "+m"(v));
    return v;
}

[[gnu::noinline]] float subnormalProduct()
{
    return opaque(1e-30f) * opaque(1e-10f);
} // 1e-40
[[gnu::noinline]] float subnormalInputTimesOne()
{
    return opaque(1e-40f) * opaque(1.f);
}
[[gnu::noinline]] float oneThird()
{
    return opaque(1.f) / opaque(3.f);
}

// Restores the rounding mode a test changed, whatever happens in it.
struct RoundingScope
{
    int saved{std::fegetround()};
    ~RoundingScope() { std::fesetround(saved); }
};

TEST(FpuGuard, FlushesSubnormalResultsAndInputsOnlyInside)
{
    ASSERT_EQ(std::fpclassify(subnormalProduct()), FP_SUBNORMAL);
    {
        FPUStateGuard guard;
        EXPECT_EQ(subnormalProduct(), 0.f);
        EXPECT_EQ(subnormalInputTimesOne(), 0.f);
    }
    EXPECT_EQ(std::fpclassify(subnormalProduct()), FP_SUBNORMAL);
    EXPECT_EQ(std::fpclassify(subnormalInputTimesOne()), FP_SUBNORMAL);
}

TEST(FpuGuard, RoundsToNearestInsideAndRestoresTheCallersRounding)
{
    RoundingScope restore;
    // 1/3 in float rounds up to nearest, so rounding down tells the two apart.
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const float downward = oneThird();
    {
        FPUStateGuard guard;
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_GT(oneThird(), downward);
    }
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    EXPECT_EQ(oneThird(), downward);
}

TEST(FpuGuard, MasksTrapsInsideAndRestoresThem)
{
    const int saved = fegetexcept();
    ASSERT_NE(feenableexcept(FE_DIVBYZERO | FE_INVALID), -1);
    {
        FPUStateGuard guard;
        EXPECT_EQ(fegetexcept(), 0);
        // With the trap still armed this would raise SIGFPE.
        EXPECT_TRUE(std::isinf(opaque(1.f) / opaque(0.f)));
    }
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID);
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(saved);
}

TEST(FpuGuard, RestoresWhenLeftByAnException)
{
    RoundingScope restore;
    ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
    EXPECT_THROW(
        {
            FPUStateGuard guard;
            throw std::runtime_error("leaving early");
        },
        std::runtime_error);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    EXPECT_EQ(std::fpclassify(subnormalProduct()), FP_SUBNORMAL);
}

TEST(FpuGuard, NestedGuardsRestoreInOrder)
{
    {
        FPUStateGuard outer;
        {
            FPUStateGuard inner;
            EXPECT_EQ(subnormalProduct(), 0.f);
        }
        EXPECT_EQ(subnormalProduct(), 0.f);
    }
    EXPECT_EQ(std::fpclassify(subnormalProduct()), FP_SUBNORMAL);
}

} // namespace
