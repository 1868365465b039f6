/*
 * Checks the character helpers against the ASCII definitions over all 256 byte values, and exact
 * and case-insensitive comparison against single characters and sets.
 */
#include <string>

#include <gtest/gtest.h>

#include "kestdsp/cha/character.h"

namespace
{
using namespace kestdsp::cha;

// Classes over every byte value, against the ASCII definitions.
TEST(Character, ClassesAreAsciiOnly)
{
    for (int i = 0; i < 256; ++i)
    {
        const char c = static_cast<char>(i);
        const bool digit = i >= '0' && i <= '9';
        const bool upper = i >= 'A' && i <= 'Z';
        const bool lower = i >= 'a' && i <= 'z';
        EXPECT_EQ(isDigit(c), digit) << i;
        EXPECT_EQ(isUpper(c), upper) << i;
        EXPECT_EQ(isLower(c), lower) << i;
        EXPECT_EQ(isAlphabet(c), upper || lower) << i;
        EXPECT_EQ(isNumeric(c), digit || i == '+' || i == '-' || i == '.') << i;
        EXPECT_EQ(isWhiteSpace(c),
                  std::string(" \t\n\v\f\r").find(c) != std::string::npos && i != 0)
            << i;
        EXPECT_EQ(isNewLine(c), i == '\r' || i == '\n') << i;
        // Case mapping shifts by 32 inside the letter ranges only; every other byte, those above
        // 127 included, comes back unchanged, and numericValue gives 0 for anything but a digit.
        EXPECT_EQ(toUpper(c), lower ? static_cast<char>(i - 32) : c) << i;
        EXPECT_EQ(toLower(c), upper ? static_cast<char>(i + 32) : c) << i;
        EXPECT_EQ(numericValue(c), digit ? i - '0' : 0) << i;
    }
}

TEST(Character, Comparisons)
{
    EXPECT_TRUE(is('a', 'a'));
    EXPECT_FALSE(is('a', 'A'));
    EXPECT_TRUE(is_i('a', 'A'));
    EXPECT_FALSE(is_i('a', 'b'));
    EXPECT_TRUE(isAny('-', "+-"));
    EXPECT_FALSE(isAny('x', ""));
    EXPECT_TRUE(isAny_i('B', "abc"));
    EXPECT_FALSE(isAny_i('d', "abc"));
    EXPECT_FALSE(isAny_i('a', ""));
    // Two bytes above 127 that differ by the case offset of 32 are not folded together, so
    // case-insensitive matching covers ASCII letters only; an empty set matches nothing.
    EXPECT_FALSE(isAny_i('\xE4', "\xC4"));
}
} // namespace
