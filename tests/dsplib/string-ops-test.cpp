/*
 * Checks the free functions in kestdsp::str: splitting on a delimiter string, in-place edits that
 * drop white space or non-digits or swap one character for another, right padding, removing
 * trailing zeros, and formatting a time given in seconds.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestdsp/str/string-ops.h"

namespace
{
using namespace kestdsp::str;
using Fields = std::vector<std::string>;

TEST(StringOps, Split)
{
    // Empty fields are kept between delimiters and before the first one, but one trailing
    // delimiter adds no field; empty text gives no fields, and an empty delimiter leaves the text
    // whole.
    struct Case
    {
        const char *text;
        const char *delimiter;
        Fields fields;
    } const cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        // Longer delimiters are skipped whole.
        {"a, b, c", ", ", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split(c.text, c.delimiter), c.fields) << c.text << "|" << c.delimiter;
}

TEST(StringOps, Edits)
{
    std::string text = " a\tb\r\nc\vd\fe ";
    removeWhiteSpace(text);
    // Space, tab, \r, \n, \v and \f are all removed.
    EXPECT_EQ(text, "abcde");

    text = "a1b2-3.4";
    // The minus sign and the point go too; only digits remain.
    removeNonDigits(text);
    EXPECT_EQ(text, "1234");

    text = "a.b.c";
    replace(text, '.', '/');
    EXPECT_EQ(text, "a/b/c");
}

TEST(StringOps, PadRight)
{
    // The pad repeats and is cut at the width ("xy" to 5 gives "abxyx"); a width at or below the
    // length, or an empty pad, leaves the text unchanged.
    struct Case
    {
        const char *text;
        const char *pad;
        int width;
        const char *expected;
    } const cases[] = {
        {"ab", "x", 5, "abxxx"}, {"abcdef", "x", 5, "abcdef"}, {"ab", "x", 0, "ab"},
        {"ab", "x", -3, "ab"},   {"ab", "xy", 5, "abxyx"},     {"ab", "", 5, "ab"},
    };
    for (const auto &c : cases)
    {
        std::string text = c.text;
        padRight(text, c.pad, c.width);
        EXPECT_EQ(text, c.expected) << c.text << "|" << c.pad << "|" << c.width;
    }
}

TEST(StringOps, RemoveTrailingZeros)
{
    // Zeros go even from whole numbers ("100" and "10.0" both become "1"), a dangling point goes
    // with them, and "000" keeps a single 0.
    struct Case
    {
        const char *text;
        const char *expected;
    } const cases[] = {
        {"1.2300", "1.23"}, {"2.50e0", "2.5"}, {"000", "0"}, {"", ""},
        {"100", "1"},       {"10.0", "1"},     {"abc", "a"}, {"7", "7"},
    };
    for (const auto &c : cases)
    {
        std::string text = c.text;
        removeTrailingZeros(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(StringOps, Time)
{
    // Below 0.1 s the result is in milliseconds with one decimal, otherwise in seconds with two
    // decimals; a second argument of 0 prints even 0.5 s in milliseconds.
    EXPECT_EQ(time(0.0123, 1), "12.3ms");
    EXPECT_EQ(time(0.5, 1), "0.50s");
    EXPECT_EQ(time(0.1, 1), "0.10s");
    EXPECT_EQ(time(0.0999, 1), "99.9ms");
    EXPECT_EQ(time(0.5, 0), "500.0ms");
    EXPECT_EQ(time(2.345, 3), "2.35s");
}
} // namespace
