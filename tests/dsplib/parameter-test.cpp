/*
 * Checks the Parameter wrapper over its Decimal, Integer and Choice prototypes. Each test builds a
 * Parameter from a prototype, feeds a value in through one of the update paths (mapped, linear,
 * XML text, or a raw write to the linear reference), then compares the stored linear, dsp and text
 * forms. A file-scope counter and callback record how often a prototype's onChange fires. Decimal
 * tests pin exact bisection results and text formats, Integer tests pin truncation and saturation
 * of the int copy, and Choice tests pin nearest-key naming and the range taken from the name map.
 */
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "kestdsp/plugin/parameter.h"

namespace
{
using kestdsp::plugin::Parameter;
using kestdsp::plugin::parameterprototype::Choice;
using kestdsp::plugin::parameterprototype::Decimal;
using kestdsp::plugin::parameterprototype::Integer;

// Shared by every test; the update test resets it to zero after hooking countChange, so calls made
// before that point are not counted.
int changeCalls = 0;
void countChange()
{
    ++changeCalls;
}

// Keys 0 and 1; the range test expects min 0 and max 1 from this map.
const std::unordered_map<int, std::string> styleNames{{0, "Parabol"}, {1, "FBM"}};

struct LinearCase
{
    // One bisection case: the Decimal range, the mapped value handed in, and the exact linear
    // value expected back.
    double min, max, mapped, linear;
};

// The linear values the bisection lands on, bit for bit: stored patches and
// the reverb's parameter set depend on them.
TEST(DecimalParameter, BisectionGivesExactLinearValues)
{
    // Some mapped values lie outside the range (1.5 and -1 against 0..1, 0.99 against a max of
    // 0.98); their linear value lands just inside the range, while dsp keeps the raw input.
    const LinearCase cases[] = {
        {0, 1, 0.43, 0.4300000034272671},    {0, 1, 1.5, 0.9999999962747097},
        {0, 1, -1, 3.725290298461914e-09},   {0, 0.98, 0.7, 0.6999999984353781},
        {0, 1, 0.35, 0.3499999977648258},    {0, 1, 0.02, 0.019999999552965164},
        {0, 1, 0.07, 0.06999999657273293},   {0, 1, 0.83, 0.830000001937151},
        {0, 1, 0.001, 0.000999998301267624}, {0, 1, 1, 0.9999999962747097},
        {0, 0.98, 0.99, 0.9799999963492154},
    };
    for (const auto &c : cases)
    {
        // A fresh Parameter per case, so no earlier case can affect the bisection.
        Parameter p(Decimal(0, c.min, c.max));
        p.updateValueFromMapped(c.mapped);
        // dsp is the mapped value unchanged, also outside the range.
        EXPECT_EQ(p.getDspDouble(), c.mapped) << c.mapped;
        // Exact equality rather than EXPECT_NEAR, so any change to the bisection's steps or
        // stopping point fails here.
        EXPECT_EQ(p.getLinear(), c.linear) << c.mapped;
    }
}

TEST(DecimalParameter, UpdateRefreshesEveryCopyThenNotifiesOnce)
{
    Parameter p(Decimal(0.43, 0, 1));
    // The pointer refers to this Parameter's own prototype, so setting onChange through it hooks
    // this Parameter; it is null for a different kind, as the clone test checks.
    auto *proto = p.prototypeAs<Decimal>();
    ASSERT_NE(proto, nullptr);
    // Decimal reports kind 0; Integer and Choice both report 1.
    EXPECT_EQ(proto->kind, 0);
    proto->onChange = &countChange;
    changeCalls = 0;

    p.updateValueFromMapped(0.43);
    // For a Decimal the int copy stays 0 while the float copy follows the value, and onChange runs
    // once per update.
    EXPECT_EQ(proto->dspInt, 0);
    EXPECT_EQ(proto->dspFloat, 0.43f);
    EXPECT_EQ(changeCalls, 1);

    // XML text is parsed into the mapped value and counts as one change, like the other update
    // paths.
    p.updateValueFromXml("0.25");
    EXPECT_EQ(p.getDspDouble(), 0.25);
    EXPECT_EQ(proto->dspFloat, 0.25f);
    EXPECT_EQ(changeCalls, 2);

    // On a 0..1 range with no curve, linear 0.6 maps to exactly 0.6.
    p.updateValueFromLinear(0.6);
    EXPECT_EQ(p.getLinear(), 0.6);
    EXPECT_EQ(p.getDspDouble(), 0.6);
    EXPECT_EQ(changeCalls, 3);

    // A write through the reference moves linear alone.
    p.getLinearRef() = 0.1;
    // Writing through getLinearRef skips the update path: the dsp value stays 0.6 and onChange
    // does not fire.
    EXPECT_EQ(p.getLinear(), 0.1);
    EXPECT_EQ(p.getDspDouble(), 0.6);
    EXPECT_EQ(changeCalls, 3);
}

TEST(DecimalParameter, Texts)
{
    Parameter p(Decimal(0, 0, 1));
    p.updateValueFromMapped(0.43);
    // The patch string trims trailing zeros but keeps one digit after the point (1 becomes "1.0");
    // displayString keeps six decimals.
    EXPECT_EQ(p.getPatchValueString(), "0.43");
    EXPECT_EQ(p.displayString(), "0.430000");
    p.updateValueFromMapped(1);
    EXPECT_EQ(p.getPatchValueString(), "1.0");

    const Decimal d(0, 0, 1);
    EXPECT_EQ(d.userStringToValue("0.25"), 0.25);
    EXPECT_EQ(d.valueToString(0.5), "0.500000");
    // stringToValue only has to land within 4e-9 of 0.25, whereas userStringToValue must give it
    // exactly.
    EXPECT_NEAR(d.stringToValue("0.25"), 0.25, 4e-9);
}

TEST(DecimalParameter, CurvedShapeRoundTrips)
{
    // The fourth argument is the curve shape, read back as curve.shape in the clone test; at 0.5
    // it bends linear 0.5 to about 0.617.
    const Decimal d(0, 0, 1, 0.5);
    EXPECT_NEAR(d.linearToMapped(0.5), 0.617067870963, 1e-12);
    // The round trip back to linear holds only to within 1e-8.
    EXPECT_NEAR(d.mappedToLinear(d.linearToMapped(0.5)), 0.5, 1e-8);
}

// Unreadable text must not store garbage: it reads as 0.
TEST(DecimalParameter, UnreadableXmlStoresZero)
{
    // Empty, non-numeric, NaN, infinite and overflowing text all replace the earlier 0.5 with 0:
    // dsp 0, the same linear value the -1 bisection case produced, and the patch string "0.0".
    for (const char *text : {"abc", "", "nan", "1e999", "-inf"})
    {
        Parameter p(Decimal(0, 0, 1));
        p.updateValueFromMapped(0.5);
        p.updateValueFromXml(text);
        EXPECT_EQ(p.getDspDouble(), 0.0) << text;
        EXPECT_EQ(p.getLinear(), 3.725290298461914e-09) << text;
        EXPECT_EQ(p.getPatchValueString(), "0.0") << text;
    }
    const Decimal d(0, 0, 1);
    EXPECT_EQ(d.userStringToValue("junk"), 0.0);
}

TEST(IntegerParameter, StoresAsGivenAndShowsTruncated)
{
    // Integer keeps the double as given, so dsp and linear stay 3.7; only dspInt and the display
    // are truncated, and the patch string uses six decimals with no trimming.
    Parameter p(Integer(0, 0, 16777215));
    const auto *proto = p.prototypeAs<Integer>();
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->kind, 1);
    EXPECT_EQ(proto->max, 16777215.0);
    p.updateValueFromMapped(3.7);
    EXPECT_EQ(p.getDspDouble(), 3.7);
    EXPECT_EQ(proto->dspInt, 3);
    EXPECT_EQ(p.getLinear(), 3.7);
    EXPECT_EQ(p.displayString(), "3");
    EXPECT_EQ(p.getPatchValueString(), "3.700000");
    EXPECT_EQ(proto->valueToString(5), "5.000000");
    // Truncation is toward zero for both signs, so -7.9 shows as -7.
    EXPECT_EQ(proto->displayString(7.9), "7");
    EXPECT_EQ(proto->displayString(-7.9), "-7");
}

// Every double-to-int conversion is defined, whatever the value.
TEST(IntegerParameter, ExtremeValuesConvertDefinedly)
{
    // NaN gives 0, and infinite or out-of-range values saturate at the int limits; 2147483647.5
    // and -2147483648.9 truncate onto the limits themselves.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int dspInt;
        const char *shown;
    } const cases[] = {
        {std::nan(""), 0, "0"},
        {inf, 2147483647, "2147483647"},
        {-inf, -2147483648, "-2147483648"},
        {3e9, 2147483647, "2147483647"},
        {-3e9, -2147483648, "-2147483648"},
        {2147483647.5, 2147483647, "2147483647"},
        {-2147483648.9, -2147483648, "-2147483648"},
        {-2.7, -2, "-2"},
    };
    for (const auto &c : cases)
    {
        // The range 0..10 plays no part: neither dspInt nor the display is clamped to it.
        Parameter p(Integer(0, 0, 10));
        p.updateValueFromMapped(c.value);
        EXPECT_EQ(p.prototypeAs<Integer>()->dspInt, c.dspInt) << c.value;
        EXPECT_EQ(p.displayString(), c.shown) << c.value;
    }
}

TEST(ChoiceParameter, NamesTheNearestKey)
{
    Parameter p(Choice(0, styleNames));
    // The display rounds the linear value to the nearest key, with halves going away from zero
    // (0.5 names key 1, -0.5 names none); a key that is not in the map, NaN, or a huge value shows
    // an empty string.
    struct Case
    {
        double value;
        const char *shown;
    } const cases[] = {
        {1, "FBM"}, {0.5, "FBM"}, {0.49, "Parabol"},  {0, "Parabol"}, {-0.49, "Parabol"},
        {2, ""},    {-0.5, ""},   {std::nan(""), ""}, {1e300, ""},    {-1e300, ""},
    };
    for (const auto &c : cases)
    {
        // A direct write to linear is enough here, because the display reads the linear value.
        p.getLinearRef() = c.value;
        EXPECT_EQ(p.displayString(), c.shown) << c.value;
    }
    p.updateValueFromMapped(1);
    // The patch string is the key with six decimals, while the prototype's valueToString gives its
    // name.
    EXPECT_EQ(p.getPatchValueString(), "1.000000");
    EXPECT_EQ(p.prototypeAs<Choice>()->valueToString(1), "FBM");
}

TEST(ChoiceParameter, RangeComesFromKeysAndNameCount)
{
    // max is always the name count minus one, whatever the keys; min follows a negative key (-3)
    // but stays 0 for keys 5 and 7, and an empty map gives 0..-1.
    struct Case
    {
        std::unordered_map<int, std::string> names;
        double min, max;
    } const cases[] = {
        {styleNames, 0, 1},
        // max only counts the names, whatever the keys.
        {{{5, "a"}, {7, "b"}}, 0, 1},
        {{{-3, "a"}}, -3, 0},
        {{}, 0, -1},
    };
    for (const auto &c : cases)
    {
        const Choice choice(0, c.names);
        EXPECT_EQ(choice.kind, 1);
        EXPECT_EQ(choice.min, c.min);
        EXPECT_EQ(choice.max, c.max);
    }
}

TEST(ChoiceParameter, TypedTextGivesKey)
{
    const Choice choice(0, styleNames);
    // Text matches a name case-insensitively ("fb" gives FBM's key) or is read as a number; text
    // that matches neither gives 0.
    EXPECT_EQ(choice.stringToValue("fb"), 1.0);
    EXPECT_EQ(choice.stringToValue("1"), 1.0);
    EXPECT_EQ(choice.stringToValue("nothing"), 0.0);
}

TEST(Parameter, CloneIsDeepAndKeepsTheKind)
{
    Parameter original(Decimal(0, 0, 1, 0.5));
    original.updateValueFromMapped(0.3);
    // clone copies the prototype as well: kind, curve shape and linear value come across, and
    // later updates on the copy leave the original at 0.3.
    Parameter copy = original.clone();
    ASSERT_NE(copy.prototypeAs<Decimal>(), nullptr);
    EXPECT_EQ(copy.prototypeAs<Choice>(), nullptr);
    EXPECT_EQ(copy.getLinear(), original.getLinear());
    EXPECT_EQ(copy.prototypeAs<Decimal>()->curve.shape, 0.5);

    copy.updateValueFromMapped(0.9);
    EXPECT_EQ(original.getDspDouble(), 0.3);
    EXPECT_EQ(copy.getDspDouble(), 0.9);
}

TEST(Parameter, NullChangeCallbackIsSkipped)
{
    Parameter p(Integer(0, 0, 10));
    // With onChange null the update still stores the value and simply makes no call.
    p.prototypeAs<Integer>()->onChange = nullptr;
    p.updateValueFromMapped(4);
    EXPECT_EQ(p.getDspDouble(), 4.0);
}
} // namespace
