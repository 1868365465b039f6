/*
 * Checks kestdsp::convert. string_to_double and string_to_int read a leading number after optional
 * spaces and ignore what follows, giving 0 when no finite, in-range number starts the text.
 * double_to_int truncates toward zero, maps NaN to 0 and saturates at the int limits.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kestdsp/convert/double-to-int.h"
#include "kestdsp/convert/string-to-number.h"

namespace
{
using namespace kestdsp::convert;

TEST(StringToNumber, DoubleReadsLeadingNumberElseZero)
{
    // NaN, infinite, overflowing and underflowing ("1e-999") text all give 0, as does a sign
    // followed by a second sign.
    struct Case
    {
        const char *text;
        double value;
    } const cases[] = {
        {"0.25", 0.25},
        {"  -1.5e3xyz", -1500},
        {"+2", 2},
        {".5", 0.5},
        {"5.", 5},
        // No usable number: a defined 0 instead of an exception or garbage.
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"+-2", 0},
        {"nan", 0},
        {"inf", 0},
        {"1e999", 0},
        {"-1e999", 0},
        {"1e-999", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(string_to_double(c.text), c.value) << c.text;
    // A view need not end at a terminator.
    EXPECT_EQ(string_to_double(std::string_view("0.75123", 4)), 0.75);
}

TEST(StringToNumber, IntReadsLeadingIntElseZero)
{
    // Reading stops at the point, so "3.9" gives 3; text beyond the int range gives 0 instead of
    // saturating as double_to_int does.
    struct Case
    {
        const char *text;
        int value;
    } const cases[] = {
        {"42", 42}, {" -7", -7}, {"12abc", 12},      {"3.9", 3},
        {"x", 0},   {"", 0},     {"99999999999", 0}, {"-99999999999", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(string_to_int(c.text), c.value) << c.text;
}

TEST(DoubleToInt, TruncatesAndSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 2147483646.9 shows that truncation still applies just below the upper limit.
    struct Case
    {
        double value;
        int expected;
    } const cases[] = {
        {7.9, 7},
        {-7.9, -7},
        {std::nan(""), 0},
        {inf, 2147483647},
        {-inf, -2147483648},
        {1e300, 2147483647},
        {-1e300, -2147483648},
        {2147483646.9, 2147483646},
    };
    for (const auto &c : cases)
        EXPECT_EQ(double_to_int(c.value), c.expected) << c.value;
}
} // namespace
