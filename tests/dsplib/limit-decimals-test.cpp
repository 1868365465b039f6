/*
 * Pins limitDecimals, which rewrites number text to fit a digit budget. It skips leading blanks,
 * reads sign, digits and point, and rounds half up on the decimal digits. It then pads to a
 * minimum number of decimals, and may trim zeros or drop a leading zero.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "kestdsp/str/limit-decimals.h"

namespace
{
using kestdsp::str::limitDecimals;

struct Case
{
    const char *text;
    int totalDigits, minDecimals, maxDecimals;
    bool trimZeros, dropLeadingZero;
    const char *expected;
};

// Prints every argument on failure, since cases differ only in them.
void check(const Case &c)
{
    EXPECT_EQ(limitDecimals(c.text, c.totalDigits, c.minDecimals, c.maxDecimals, c.trimZeros,
                            c.dropLeadingZero),
              c.expected)
        << "'" << c.text << "' " << c.totalDigits << " " << c.minDecimals << " " << c.maxDecimals
        << " " << c.trimZeros << " " << c.dropLeadingZero;
}

// The settings patch value texts use.
TEST(LimitDecimals, PatchValueTexts)
{
    // Unreadable text becomes 0, a bare point gains a zero, and trimming stops at minDecimals. A
    // carry through every decimal, 2.9999999999 to 3, leaves no decimal at all.
    const Case cases[] = {
        {"0.430000", 99, 1, 9, true, false, "0.43"},
        {"1.000000", 99, 1, 9, true, false, "1.0"},
        {"16777215.000000", 99, 1, 9, true, false, "16777215.0"},
        {"5.", 99, 1, 9, true, false, "5.0"},
        {"  -7", 99, 1, 9, true, false, "-7"},
        {"-.5", 99, 1, 9, true, false, "-0.5"},
        {"abc", 99, 1, 9, true, false, "0"},
        {"0.123456789012", 99, 1, 9, true, false, "0.123456789"},
        {"2.9999999999", 99, 1, 9, true, false, "3"},
        {"+1.50", 99, 1, 9, true, false, "+1.5"},
        {"\t\r\n3.25xyz", 99, 1, 9, true, false, "3.25"},
    };
    for (const auto &c : cases)
        check(c);
}

TEST(LimitDecimals, RoundsHalfUpOnTheDigits)
{
    // totalDigits counts integer and decimal digits together and never cuts integer digits:
    // 123.456 at 4 keeps one decimal, and 12345.6 keeps none. 99.96 rounds to 100.0, whose three
    // integer digits leave no room for a decimal. When minDecimals exceeds maxDecimals, rounding
    // uses the maximum and padding the minimum, so 0.96 gives 1.00.
    const Case cases[] = {
        {"1.25", 99, 0, 1, false, false, "1.3"},     {"1.24", 99, 0, 1, false, false, "1.2"},
        {"0.96", 99, 2, 1, false, false, "1.00"},    {"9.5", 99, 0, 0, false, false, "10"},
        {"9.4", 99, 0, 0, false, false, "9"},        {"123.456", 4, 0, 9, false, false, "123.5"},
        {"12345.6", 4, 0, 9, false, false, "12346"}, {"1.2996", 99, 3, 3, false, false, "1.300"},
        {"1.5", 99, 3, 9, false, false, "1.500"},    {"99.96", 3, 1, 1, false, false, "100"},
    };
    for (const auto &c : cases)
        check(c);
}

TEST(LimitDecimals, DropLeadingZero)
{
    const Case cases[] = {
        {"0.5", 99, 1, 9, false, true, ".5"},
        {".5", 99, 1, 9, false, true, "0.5"},
        {"0", 99, 1, 9, false, true, ""},
        {"0.985", 99, 2, 2, false, true, ".99"},
        // A carry into the dropped zero writes it as 1.
        {"0.996", 99, 2, 2, false, true, "1.00"},
        {"0.996", 99, 2, 2, true, true, "1"},
        {"0.6", 99, 0, 0, false, true, "1"},
        {"-0.6", 99, 0, 0, false, true, "-1"},
    };
    for (const auto &c : cases)
        check(c);
}

// Arguments outside the usual range stay inside the text and the int range.
TEST(LimitDecimals, ExtremeArgumentsAreSafe)
{
    // A negative maxDecimals acts as 0, rounding 1.5 to 2. Limits at INT_MAX and INT_MIN neither
    // overflow nor read past the text, and empty text gives 0.
    const Case cases[] = {
        {"1.5", 99, 0, -1, false, false, "2"},
        {"1.4", 99, 0, -5, false, false, "1"},
        {"1.", 99, 0, -1, false, false, "1"},
        {"9.96", 1, 3, 1, false, false, "10"},
        {"1.25", -5, 0, 9, false, false, "1"},
        {"1.25", INT_MAX, 0, INT_MAX, false, false, "1.25"},
        {"1.25", INT_MIN, INT_MIN, INT_MIN, false, false, "1"},
        {"", 99, 1, 9, false, false, "0"},
    };
    for (const auto &c : cases)
        check(c);
}
} // namespace
