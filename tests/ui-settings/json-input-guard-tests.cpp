// The look over untrusted text before JUCE's JSON parser: nesting that would
// exhaust the stack and number runs that would overflow the parser's
// integers are refused; ordinary settings text, however it is laid out,
// passes.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "ui/json-input-guard.h"

namespace kestrivale::drevani::uitest
{
namespace
{
using ui::isSafeForJsonParser;
using ui::JsonInputLimits;
using ui::withBoundedExponent;

std::string nested(int depth, char open, char close)
{
    return std::string(static_cast<size_t>(depth), open) +
           std::string(static_cast<size_t>(depth), close);
}

TEST(JsonInputGuard, NestingUpToTheLimitPassesOneMoreIsRefused)
{
    EXPECT_TRUE(isSafeForJsonParser(nested(JsonInputLimits::maxDepth, '[', ']')));
    EXPECT_FALSE(isSafeForJsonParser(nested(JsonInputLimits::maxDepth + 1, '[', ']')));
    EXPECT_FALSE(isSafeForJsonParser(nested(JsonInputLimits::maxDepth + 1, '{', '}')));
    // Siblings do not add up: only depth counts.
    std::string wide = "[";
    for (int i = 0; i < 1000; ++i)
        wide += "[[]],";
    wide += "0]";
    EXPECT_TRUE(isSafeForJsonParser(wide));
}

TEST(JsonInputGuard, AMillionOpenBracketsIsRefusedWithoutParsing)
{
    // Enough to overflow the parser's recursion many times over.
    juce::String deep = juce::String::repeatedString("[", 500000);
    EXPECT_FALSE(isSafeForJsonParser(deep));
    EXPECT_FALSE(isSafeForJsonParser(juce::String::repeatedString("{\"a\":", 500000)));
}

TEST(JsonInputGuard, BracketsInsideStringsDoNotCount)
{
    auto brackets = std::string(200, '[');
    EXPECT_TRUE(isSafeForJsonParser("{\"a\": \"" + brackets + "\"}"));
    EXPECT_TRUE(isSafeForJsonParser("{\"a\": ['" + brackets + "']}"));
    // An escaped quote does not end the string.
    EXPECT_TRUE(isSafeForJsonParser("{\"a\": \"\\\"" + brackets + "\"}"));
    // A quote where no value can start opens no string: the brackets after
    // it are real to the parser, so they count.
    auto deep = nested(JsonInputLimits::maxDepth + 1, '[', ']');
    EXPECT_FALSE(isSafeForJsonParser("[-'," + deep + "]"));
    EXPECT_FALSE(isSafeForJsonParser("[1'," + deep + "]"));
}

TEST(JsonInputGuard, NumberRunsThatWouldOverflowAreRefused)
{
    struct Case
    {
        const char *text;
        bool safe;
    };
    const std::vector<Case> cases{
        {"[123456789012345678]", true},   // 18 digits fit an int64
        {"[1234567890123456789]", false}, // 19 may not
        {"[-1234567890123456789]", false},
        {"[0.43000000715255737305000001]", true}, // long fractions are read safely
        {"[1e999999999]", true},
        {"[1e1000000000]", false},
        {"[1E-1000000000]", false},
        {"[1e+0000000000005]", true}, // leading zeros of an exponent are skipped
        {"[- 5]", true},
        {"[-x]", false},
        {"[-]", false},
        {"[\"12345678901234567890123\"]", true}, // strings are read elsewhere
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSafeForJsonParser(c.text), c.safe) << c.text;
}

TEST(JsonInputGuard, TextsBeyondAMegabyteAreRefused)
{
    auto big = "[\"" + std::string(JsonInputLimits::maxBytes, 'a') + "\"]";
    EXPECT_FALSE(isSafeForJsonParser(big));
}

TEST(JsonInputGuard, OverlongExponentsReadAsTheirLimit)
{
    struct Case
    {
        const char *text;
        const char *bounded;
    };
    const std::vector<Case> cases{
        {"1e99999999999", "1e999999999"},
        {"-2.5E-00012345678901x", "-2.5E-999999999x"},
        {"1e123", "1e123"},
        {"0.25", "0.25"},
        {"abc", "abc"},
        {"inf", "inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withBoundedExponent(c.text), c.bounded) << c.text;
    EXPECT_TRUE(std::isinf(withBoundedExponent("1e99999999999").getDoubleValue()));
    EXPECT_EQ(withBoundedExponent("1e-99999999999").getDoubleValue(), 0.0);
}

} // namespace
} // namespace kestrivale::drevani::uitest
