// Number texts of the settings text: the doubles of stored floats with at
// most fifteen decimals, and the two integer keys.

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/json-number.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ui::jsonDouble;
using ui::jsonInteger;

TEST(JsonNumber, DoublesOfFloatsGetFifteenDecimalsTrimmed)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const std::vector<Case> cases{
        {static_cast<double>(0.43f), "0.430000007152557"},
        {static_cast<double>(0.35f), "0.349999994039536"},
        {static_cast<double>(0.7f), "0.699999988079071"},
        {static_cast<double>(0.02f), "0.019999999552965"},
        {static_cast<double>(0.07f), "0.070000000298023"},
        {static_cast<double>(0.83f), "0.829999983310699"},
        {static_cast<double>(0.001f), "0.001000000047497"},
        {0.5, "0.5"},
        {0.25, "0.25"},
        {-0.5, "-0.5"},
        {123.456, "123.456000000000003"}, // fifteen places, not the shortest text
        {12345.7, "12345.700000000000728"},
        // Rounds to a whole number at fifteen decimals: one zero stays.
        {0.9999999999999999, "1.0"},
        // Whole numbers inside the band keep one decimal.
        {1.0, "1.0"},
        {5.0, "5.0"},
        {-3.0, "-3.0"},
        {999999.0, "999999.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonDouble(c.value), c.text) << c.value;
}

TEST(JsonNumber, OutsideTheBandUsesTheScientificForm)
{
    EXPECT_EQ(jsonDouble(0.0), "0.0");
    EXPECT_EQ(jsonDouble(1.0e7), "1.0e7");
    EXPECT_EQ(jsonDouble(1.0e-6), "1.0e-6");
    EXPECT_EQ(jsonDouble(static_cast<double>(FLT_MAX)), "3.402823466385289e38");
}

TEST(JsonNumber, NonFiniteDoublesAreNull)
{
    EXPECT_EQ(jsonDouble(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonDouble(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonDouble(-std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonNumber, IntegersRoundHalfAwayAndSaturate)
{
    struct Case
    {
        float value;
        const char *text;
    };
    const std::vector<Case> cases{
        {0.f, "0"},
        {1.f, "1"},
        {0.5f, "1"},
        {-0.5f, "-1"},
        {0.49f, "0"},
        {12345.7f, "12346"},
        {16777215.f, "16777215"},
        {3.f, "3"},
        // Beyond the int64 range the text saturates rather than wraps.
        {1.0e30f, "9223372036854775807"},
        {-1.0e30f, "-9223372036854775808"},
        {FLT_MAX, "9223372036854775807"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonInteger(c.value), c.text) << c.value;
}

} // namespace
} // namespace kestrivale::drevani::uitest
