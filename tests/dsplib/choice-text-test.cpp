/*
 * Pins how typed text picks a key of a choice parameter, and the two helpers for name-prefix
 * matching and leading-integer parsing.
 */
#include <optional>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "kestdsp/plugin/parameterprototype/parameterhelper/choice-text.h"

namespace
{
namespace helper = kestdsp::plugin::parameterprototype::parameterhelper;

const std::unordered_map<int, std::string> styleNames{{0, "Parabol"}, {1, "FBM"}};

TEST(ChoiceText, TypedTextGivesKey)
{
    struct Case
    {
        const char *text;
        int key;
    } const cases[] = {
        {"1", 1},     {"  1", 1},         {"1x", 1},        {"7", 0}, // a number that is no key
        {"fb", 1},    {"F", 1},           {"FBM", 1},       {"fbm", 1},
        {"parab", 0}, {"PARABOL", 0},     {"parabolic", 0}, // longer than the name: no match
        {"x", 0},     {"99999999999", 0},
    };
    // A leading integer that names a key picks it, trailing letters ignored; otherwise a
    // case-insensitive prefix of a name picks it; a number no key has, text longer than every
    // name, or text matching nothing gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(helper::choiceStringToValue(styleNames, c.text), c.key) << c.text;
}

TEST(ChoiceText, PartialMatchFollowsIterationOrder)
{
    // Map order is unspecified, so the empty prefix, which matches every name, is checked against
    // whatever begin() yields; an empty map gives no match.
    EXPECT_EQ(helper::partialMatchString("", styleNames), styleNames.begin()->first);
    EXPECT_EQ(helper::partialMatchString("Fb", styleNames), 1);
    EXPECT_EQ(helper::partialMatchString("q", styleNames), std::nullopt);
    EXPECT_EQ(helper::partialMatchString("", {}), std::nullopt);
}

TEST(ChoiceText, IsNumberReadsLeadingInt)
{
    struct Case
    {
        const char *text;
        bool isNumber;
        int value;
    } const cases[] = {
        {"1", true, 1},
        {" \t-5", true, -5},
        {"+7", true, 7},
        {"12abc", true, 12},
        {"", false, 0},
        {"abc", false, 0},
        {"+-1", false, 0},
        {"-", false, 0},
        // Beyond the int range: no number, and nothing thrown.
        {"99999999999", false, 0},
    };
    for (const auto &c : cases)
    {
        int value = 0;
        EXPECT_EQ(helper::isNumber(c.text, &value), c.isNumber) << c.text;
        // On failure the output is left as it was, here 0; digits beyond the int range fail
        // instead of throwing, and a null output pointer is accepted.
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_TRUE(helper::isNumber("3", nullptr));
}
} // namespace
