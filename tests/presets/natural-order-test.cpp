/*
 * Tests strnatcmp and strnatcasecmp by the sign of their results. It covers a table of pairs, null
 * arguments, the laws std::sort requires of a comparator, and the sorting of patch file names. sgn
 * reduces each result to -1, 0 or 1, since only the sign is checked.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "strnatcmp.h"

namespace
{
// Each comparison yields 0 or 1, so sgn(-7) = 0 - 1 = -1 and sgn(5) = 1 - 0 = 1.
int sgn(int v)
{
    return (v > 0) - (v < 0);
}

TEST(NaturalOrder, ComparesLikeAPerson)
{
    struct Case
    {
        const char *a, *b;
        // caseless is the expected sign from strnatcasecmp, exact the one from strnatcmp.
        int caseless, exact;
    };
    // Digit runs compare by value, even at 23 digits, so a2 precedes a10. In exact mode case
    // decides first: a2 vs A10 gives -1 caselessly (2 < 10) but 1 exactly, because 'A' sorts
    // before 'a'. Among equal values, fewer leading zeros come first: a1 < a01 and a7 < a007.
    const Case cases[] = {
        {"a2", "a10", -1, -1},
        {"a10", "a9", 1, 1},
        {"A2", "a2", 0, -1},
        {"a2", "A10", -1, 1},
        {"b", "a10", 1, 1},
        {"x", "x", 0, 0},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"a", "a1", -1, -1},
        {"a1", "a01", -1, -1},
        {"a01", "a2", -1, -1},
        {"a007", "a7", 1, 1},
        {"Big Hall", "big hall", 0, -1},
        {"a1b2", "a1b10", -1, -1},
        {"a-1", "a1", -1, -1},
        {"a_", "a1", 1, 1},
        {"x99999999999999999999999", "x100000000000000000000000", -1, -1},
        {"x.drevani", "x.DREVANI", 0, 1},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(sgn(strnatcasecmp(c.a, c.b)), c.caseless) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, so each row also checks antisymmetry of the
        // caseless compare.
        EXPECT_EQ(sgn(strnatcasecmp(c.b, c.a)), -c.caseless) << c.b << " vs " << c.a;
        EXPECT_EQ(sgn(strnatcmp(c.a, c.b)), c.exact) << c.a << " vs " << c.b;
    }
}

TEST(NaturalOrder, NullSortsFirst)
{
    EXPECT_EQ(strnatcasecmp(nullptr, nullptr), 0);
    // A null pointer sorts before even the empty string.
    EXPECT_LT(strnatcasecmp(nullptr, ""), 0);
    EXPECT_GT(strnatcasecmp("", nullptr), 0);
}

// std::sort needs a strict weak ordering; check its laws on every pair and
// triple of a set that mixes digits, case, zeros and punctuation.
TEST(NaturalOrder, IsAStrictWeakOrdering)
{
    // The set mixes zero runs, case pairs, spaces and punctuation next to digits, where case
    // folding and digit-run comparison interact.
    const std::vector<std::string> words = {"",    "0",   "00",  "000", "1",  "01",  "a",
                                            "A",   "a0",  "a00", "a1",  "A1", "a01", "a2",
                                            "a10", "a9b", "a9B", "ab",  "a ", " a",  "a_1",
                                            "a-1", "a/1", "a:1", "z",   "Z9", "9z",  "10"};
    auto less = [](const std::string &x, const std::string &y)
    { return strnatcasecmp(x.c_str(), y.c_str()) < 0; };
    auto equiv = [&](const std::string &x, const std::string &y)
    { return !less(x, y) && !less(y, x); };
    for (const auto &a : words)
    {
        EXPECT_FALSE(less(a, a)) << a;
        for (const auto &b : words)
        {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a << " / " << b;
            for (const auto &c : words)
            {
                if (less(a, b) && less(b, c))
                {
                    EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
                // Equivalence must be transitive as well; for example A1, a1 and any other
                // caseless match of them must all be mutually equivalent.
                if (equiv(a, b) && equiv(b, c))
                {
                    EXPECT_TRUE(equiv(a, c)) << a << " ~ " << b << " ~ " << c;
                }
            }
        }
    }
}

TEST(NaturalOrder, SortsPatchNames)
{
    std::vector<std::string> names = {"b.drevani", "a10.drevani", "A2.drevani", "a9.drevani"};
    // Caseless order gives A2, a9, a10: digit runs compare by value and the capital in A2 carries
    // no weight.
    std::sort(names.begin(), names.end(),
              [](const auto &x, const auto &y) { return strnatcasecmp(x.c_str(), y.c_str()) < 0; });
    EXPECT_EQ(names,
              (std::vector<std::string>{"A2.drevani", "a9.drevani", "a10.drevani", "b.drevani"}));
}
} // namespace
