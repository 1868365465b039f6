/*
 * Checks the library's constant tables: the character sets, the 128 controller names and the sine
 * table. It also checks that each translation unit gets its own copy of the string tables but all
 * units share one sine table, built once.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "kestdsp/library-tables.h"
#include "library-tables-other-unit.h"

namespace
{
namespace str = kestdsp::str;
using kestdsp::midi::ccNames;

TEST(LibraryTables, CharacterSets)
{
    EXPECT_EQ(str::ALPHADIGITS, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(str::ALPHANUMERICS.size(), 39u);
    EXPECT_EQ(str::ALPHANUMERICS.substr(0, 3), "+-.");
    // ALPHANUMERICS is the three characters +-. followed by ALPHADIGITS, so its size is 3 + 36 =
    // 39.
    EXPECT_EQ(str::ALPHANUMERICS.substr(3), str::ALPHADIGITS);
    EXPECT_EQ(str::NONZERODIGITS, "123456789");
    EXPECT_EQ(str::BLANKS, " \t\r\n");
    EXPECT_EQ(str::SIGNS, "+-");
    EXPECT_EQ(str::DIGITS, "0123456789");
    EXPECT_EQ(str::SPACES, " \t");
}

TEST(LibraryTables, ControllerNames)
{
    struct Case
    {
        int number;
        const char *name;
    } const cases[] = {
        {0, "CC 0 'Bank Select'"},
        {1, "CC 1 'Modwheel'"},
        {3, "CC 3"},
        {6, "CC 6 'MSB'"},
        {13, "CC 13 'Effect'"},
        {64, "CC 64 'Sustain'"},
        {71, "CC 71 'Timbre/Resonance'"},
        {79, "CC 79 'Generic'"},
        {83, "CC 83 'Generic Switch'"},
        {95, "CC 95 '+1 Data Increment'"},
        {100, "CC 100 'MSB RPN 6 38 96 97'"},
        {119, "CC 119"},
        {122, "CC 122 'Local On/Off Switch'"},
        {127, "CC 127 'Poly Mode'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ccNames[c.number], c.name);

    int named = 0;
    for (int n = 0; n < 128; ++n)
    {
        const std::string plain = "CC " + std::to_string(n);
        if (ccNames[n] != plain)
        {
            ++named;
            // Every entry is either plain "CC n" or that text followed by a quoted name; 52 of the
            // 128 carry a name.
            EXPECT_EQ(ccNames[n].rfind(plain + " '", 0), 0u) << n;
            EXPECT_EQ(ccNames[n].back(), '\'') << n;
        }
    }
    EXPECT_EQ(named, 52);
}

TEST(LibraryTables, PerUnitCopiesButOneSineTable)
{
    const auto other = dsplibtest::otherUnitTables();
    EXPECT_NE(other.ccNames, &ccNames);
    EXPECT_EQ(*other.ccNames, ccNames);
    EXPECT_NE(other.alphaDigits, &str::ALPHADIGITS);
    EXPECT_EQ(*other.alphaDigits, str::ALPHADIGITS);
    EXPECT_EQ(other.sine, kestdsp::global::sineWavetable);
    EXPECT_EQ(kestdsp::global::detail::sineWavetableBuilds(), 1);
    EXPECT_EQ(kestdsp::global::detail::buildSineWavetable(), kestdsp::global::sineWavetable);
    // buildSineWavetable hands back the table already built, and the build count stays at 1.
    EXPECT_EQ(kestdsp::global::detail::sineWavetableBuilds(), 1);
}

TEST(LibraryTables, SineTable)
{
    const double *sine = kestdsp::global::sineWavetable;
    ASSERT_NE(sine, nullptr);
    // Index i is i/65536 of a full turn, so 16384 is a quarter turn giving 1 and 49152 three
    // quarters giving −1. 32768 is sin(π) in doubles, about 1.2246e-16, not 0.
    EXPECT_EQ(sine[0], 0.0);
    EXPECT_EQ(sine[16384], 1.0);
    EXPECT_EQ(sine[49152], -1.0);
    EXPECT_EQ(sine[32768], std::sin(3.141592653589793));
    EXPECT_NE(sine[32768], 0.0);
    EXPECT_NEAR(sine[32768], 1.2246e-16, 1e-20);
    for (int i : {1, 1000, 12345, 65535})
        EXPECT_EQ(sine[i], std::sin(i * (1.0 / 65536) * 6.283185307179586)) << i;
    EXPECT_LT(sine[65535], 0.0);
}
} // namespace
