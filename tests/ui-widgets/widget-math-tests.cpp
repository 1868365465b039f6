// The widgets' arithmetic without a window: slider scales, ranges, drag,
// wheel and text boxes; the face layout by zoom and screen size; the delay
// plate's fade, bars and per-instance store.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/delay-plate.h"
#include "ui/face-layout.h"
#include "ui/slider-math.h"
#include "ui/title-bar.h"

namespace kestrivale::drevani::widgettest
{
namespace
{
namespace sm = ui::slidermath;
namespace dp = ui::delayplate;
// A quiet NaN, fed to the helpers below to check that each yields the bottom of a range, cell 0,
// no step or no bars instead of passing the NaN on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// fineScale looks only at Shift, Ctrl and Command: one of them gives a tenth, Shift with Ctrl or
// Command gives a hundredth, and Alt or a mouse button leaves the scale as it is.
TEST(SliderMath, FineScaleFromModifiers)
{
    struct Case
    {
        int flags;
        float scale;
    };
    using juce::ModifierKeys;
    const Case cases[] = {
        {0, 1.0f},
        {ModifierKeys::shiftModifier, 0.1f},
        {ModifierKeys::ctrlModifier, 0.1f},
        {ModifierKeys::commandModifier, 0.1f},
        {ModifierKeys::shiftModifier | ModifierKeys::ctrlModifier, 0.01f},
        {ModifierKeys::shiftModifier | ModifierKeys::commandModifier, 0.01f},
        // Alt and the buttons do not matter.
        {ModifierKeys::altModifier, 1.0f},
        {ModifierKeys::altModifier | ModifierKeys::shiftModifier | ModifierKeys::leftButtonModifier,
         0.1f},
        {ModifierKeys::rightButtonModifier, 1.0f},
    };
    // The flags value goes into the failure message so a failing row can be told apart from the
    // others.
    for (const auto &c : cases)
        EXPECT_EQ(sm::fineScale(c.flags), c.scale) << "flags " << c.flags;
    // JUCE's own flag values, which the constants mirror.
    EXPECT_EQ(sm::kShiftFlag, ModifierKeys::shiftModifier);
    EXPECT_EQ(sm::kCtrlFlag, ModifierKeys::ctrlModifier);
}

// A slider counts as discrete only for an integer range of at most 16 values: 0 to 15 gives 16
// cells, while 0 to 16 would give 17 and so gives 0.
TEST(SliderMath, ChoiceCountOnlyForSmallIntegerRanges)
{
    EXPECT_EQ(sm::choiceCount(true, 0.f, 1.f), 2); // Mod(~)Style
    EXPECT_EQ(sm::choiceCount(true, 0.f, 15.f), 16);
    EXPECT_EQ(sm::choiceCount(true, 0.f, 16.f), 0);
    EXPECT_EQ(sm::choiceCount(true, 0.f, 16777215.f), 0); // Seed: continuous, rounded
    EXPECT_EQ(sm::choiceCount(true, 0.f, 0.f), 0);
    // The top of the range is rounded before counting, so 0 to 0.5 counts as 0 to 1.
    EXPECT_EQ(sm::choiceCount(true, 0.f, 0.5f), 2); // 0.5 rounds away from zero
    EXPECT_EQ(sm::choiceCount(false, 0.f, 1.f), 0);
    EXPECT_EQ(sm::choiceCount(true, 0.f, kNaN), 0);
}

TEST(SliderMath, PositionInRangeNeverNaN)
{
    // value01 places a value within its range as 0 to 1, e.g. 0.49 over 0 to 0.98 gives 0.5;
    // values outside the range clamp to 0 or 1.
    EXPECT_FLOAT_EQ(sm::value01(0.43f, 0.f, 1.f), 0.43f);
    EXPECT_FLOAT_EQ(sm::value01(0.49f, 0.f, 0.98f), 0.5f);
    EXPECT_EQ(sm::value01(-1.f, 0.f, 1.f), 0.f);
    EXPECT_EQ(sm::value01(2.f, 0.f, 1.f), 1.f);
    // An empty range, where min equals max, reads as position 0.
    EXPECT_EQ(sm::value01(0.5f, 1.f, 1.f), 0.f);
    EXPECT_EQ(sm::value01(kNaN, 0.f, 1.f), 0.f);
    EXPECT_EQ(sm::value01(0.5f, 0.f, kNaN), 0.f);
}

// Four integer ranges and two float ranges check that limitValue clamps every kind and steps only
// the integer ones.
TEST(SliderMath, LimitAndRound)
{
    using Meta = sst::basic_blocks::params::ParamMetaData;
    const auto unit = Meta().asFloat().withRange(0.f, 1.f);
    const auto recycle = Meta().asFloat().withRange(0.f, 0.98f);
    const auto style = Meta().asInt().withRange(0.f, 1.f);
    const auto seed = Meta().asInt().withRange(0.f, 16777215.f);
    const auto below = Meta().asInt().withRange(-9.f, -3.f);
    EXPECT_EQ(sm::limitValue(-0.5f, unit), 0.f);
    EXPECT_EQ(sm::limitValue(1.5f, recycle), 0.98f);
    EXPECT_EQ(sm::limitValue(0.25f, unit), 0.25f);
    // Integer ranges round halves up: 0.5 in 0 to 1 becomes 1, while 0.01 becomes 0.
    EXPECT_EQ(sm::limitValue(0.5f, style), 1.f);
    EXPECT_EQ(sm::limitValue(0.01f, style), 0.f);
    // The integer step drops the fraction, so 167772.14 becomes 167772.
    EXPECT_EQ(sm::limitValue(167772.14f, seed), 167772.f);
    // Stepped by the parameter's own rule, halves up, below 0 as well.
    EXPECT_EQ(sm::limitValue(-4.5f, below), -4.f);
    EXPECT_EQ(sm::limitValue(-4.5f, below), below.steppedValue(-4.5f));
    // 0 lies above the range -9 to -3, so it clamps to the top, -3.
    EXPECT_EQ(sm::limitValue(0.f, below), -3.f);
    // NaN never passes: it reads as the bottom of the range.
    EXPECT_EQ(sm::limitValue(kNaN, unit), 0.f);
    EXPECT_EQ(sm::limitValue(kNaN, seed), 0.f);
    // Infinity clamps to the top like any other value above the range.
    EXPECT_EQ(sm::limitValue(std::numeric_limits<float>::infinity(), unit), 1.f);
}

// valueAtX turns a pixel into a value: 111 of 222 pixels is 0.5 of the range, and a 1-pixel-wide
// slider gives no value at all.
TEST(SliderMath, ValueAtX)
{
    EXPECT_FALSE(sm::valueAtX(0, 1, 0.f, 1.f));
    EXPECT_FLOAT_EQ(*sm::valueAtX(111, 222, 0.f, 1.f), 0.5f);
    EXPECT_EQ(*sm::valueAtX(-5, 222, 0.f, 1.f), 0.f);
    EXPECT_EQ(*sm::valueAtX(500, 222, 0.f, 0.98f), 0.98f);
    // Mod(~)Style: exactly half the width selects the second value.
    const auto style = sst::basic_blocks::params::ParamMetaData().asInt().withRange(0.f, 1.f);
    // 111 / 222 = 0.5 rounds up to the second choice; 110 / 222 ≈ 0.495 rounds down to the first.
    EXPECT_EQ(sm::limitValue(*sm::valueAtX(111, 222, 0.f, 1.f), style), 1.f);
    EXPECT_EQ(sm::limitValue(*sm::valueAtX(110, 222, 0.f, 1.f), style), 0.f);
}

// Each case moves by 222 pixels, one slider width, which at scale 1 covers the whole range.
TEST(SliderMath, DragRightAndUpRaiseAtOneWidthPerRange)
{
    // 222 pixels to the right raise the value from 0 to 1.
    EXPECT_FLOAT_EQ(sm::dragValue(0.f, 10, 10, 232, 10, 222, 0.f, 1.f, 1.f), 1.f);
    // 222 pixels upward, from y 300 to 78, also raise the value by the full range.
    EXPECT_FLOAT_EQ(sm::dragValue(0.f, 10, 300, 10, 78, 222, 0.f, 1.f, 1.f), 1.f);
    // 50 pixels right and 50 down cancel, so 0.4 stays 0.4.
    EXPECT_FLOAT_EQ(sm::dragValue(0.4f, 10, 10, 60, 60, 222, 0.f, 1.f, 1.f), 0.4f);
    // At a fine scale of 0.1 a full width adds 0.1, so 0.4 becomes 0.5; at 0.01 it becomes 0.41.
    EXPECT_FLOAT_EQ(sm::dragValue(0.4f, 10, 10, 232, 10, 222, 0.f, 1.f, 0.1f), 0.5f);
    EXPECT_FLOAT_EQ(sm::dragValue(0.4f, 10, 10, 232, 10, 222, 0.f, 1.f, 0.01f), 0.41f);
    // A slider narrower than 2 counts as 1 wide.
    EXPECT_FLOAT_EQ(sm::dragValue(0.f, 0, 0, 1, 0, 0, 0.f, 1.f, 1.f), 1.f);
}

TEST(SliderMath, WheelStepsOnePercentAndIgnoresSidewaysScroll)
{
    // The size of the delta does not matter, only its sign: 0.1 and -3 both step by 1 % of the
    // range.
    EXPECT_FLOAT_EQ(*sm::wheelStep(0.1f, 0.f, 1.f, 1.f), 0.01f);
    EXPECT_FLOAT_EQ(*sm::wheelStep(-3.f, 0.f, 1.f, 1.f), -0.01f);
    EXPECT_FLOAT_EQ(*sm::wheelStep(1.f, 0.f, 1.f, 0.1f), 0.001f);
    // 1 % of the range 0 to 16777215 is about 167772.15, which as a float compares equal to
    // 167772.14.
    EXPECT_EQ(*sm::wheelStep(1.f, 0.f, 16777215.f, 1.f), 167772.14f);
    // A zero delta of either sign, or NaN, gives no step instead of a zero step.
    EXPECT_FALSE(sm::wheelStep(0.f, 0.f, 1.f, 1.f));
    EXPECT_FALSE(sm::wheelStep(-0.f, 0.f, 1.f, 1.f));
    EXPECT_FALSE(sm::wheelStep(kNaN, 0.f, 1.f, 1.f));
}

// selectedCell clamps to the cells 0 to count - 1 and rounds halves up, so 0.5 picks cell 1 and
// NaN picks cell 0.
TEST(SliderMath, SelectedCellStaysInside)
{
    EXPECT_EQ(sm::selectedCell(0.f, 0.f, 2), 0);
    EXPECT_EQ(sm::selectedCell(1.f, 0.f, 2), 1);
    EXPECT_EQ(sm::selectedCell(0.5f, 0.f, 2), 1);
    EXPECT_EQ(sm::selectedCell(7.f, 0.f, 2), 1);
    EXPECT_EQ(sm::selectedCell(-3.f, 0.f, 2), 0);
    EXPECT_EQ(sm::selectedCell(kNaN, 0.f, 2), 0);
}

// The bar is 16 pixels wide at zoom 1 and 32 at zoom 2; at 0 it starts at x 0 and at 1 its right
// edge reaches the slider's width.
TEST(SliderMath, PositionBarTravelsEdgeToEdge)
{
    auto at0 = sm::positionBar(222.f, 1.f, 0.f);
    auto at1 = sm::positionBar(222.f, 1.f, 1.f);
    EXPECT_FLOAT_EQ(at0.x, 0.f);
    EXPECT_FLOAT_EQ(at0.width, 16.f);
    EXPECT_FLOAT_EQ(at1.x + at1.width, 222.f);
    // Narrower than the bar: the bar is the slider.
    auto narrow = sm::positionBar(10.f, 1.f, 0.7f);
    EXPECT_FLOAT_EQ(narrow.width, 10.f);
    EXPECT_FLOAT_EQ(sm::positionBar(444.f, 2.f, 0.f).width, 32.f);
}

// At height 36 every box follows from a 7-pixel side margin and two text lines centred in the
// slider's height.
TEST(SliderMath, TextBoxesAtZoomOne)
{
    auto t = sm::textBoxes(0.f, 0.f, 222.f, 36.f, 1.f, true);
    // The line height is 0.46 × 36 = 16.56.
    EXPECT_FLOAT_EQ(t.lineH, 16.56f);
    // (36 - 2 × 16.56) / 2 = 1.44 leaves equal space above and below the two lines.
    EXPECT_FLOAT_EQ(t.labelY, 1.44f);
    EXPECT_FLOAT_EQ(t.labelX, 7.f);
    EXPECT_FLOAT_EQ(t.labelX + t.labelW, 215.f);
    EXPECT_FLOAT_EQ(t.valueY, 1.44f + 16.56f);
    // With a unit, the value takes x 7 to 180 and the unit the 35 pixels from 180 to 215.
    EXPECT_FLOAT_EQ(t.valueW, 173.f);
    EXPECT_FLOAT_EQ(t.unitX, 180.f);
    EXPECT_FLOAT_EQ(t.unitX + t.unitW, 215.f);
    EXPECT_FLOAT_EQ(t.unitFontH, 18.f);
    auto plain = sm::textBoxes(0.f, 0.f, 222.f, 36.f, 1.f, false);
    // Without a unit the value gets the full 222 - 2 × 7 = 208 and the unit box shrinks to
    // nothing.
    EXPECT_FLOAT_EQ(plain.valueW, 208.f);
    EXPECT_FLOAT_EQ(plain.unitW, 0.f);
    // Low sliders keep an 8-pixel line.
    EXPECT_FLOAT_EQ(sm::textBoxes(0.f, 0.f, 222.f, 10.f, 1.f, false).lineH, 8.f);
}

TEST(SliderMath, TypeInFieldBoxes)
{
    struct Case
    {
        int h;
        float zoom;
        bool unit;
        sm::FieldBox open, resized;
    };
    // Each row gives slider height, zoom and unit flag with the field expected on opening and
    // after a resize; the two can differ by one row through rounding.
    const Case cases[] = {
        {36, 1.f, true, {7, 18, 173, 18}, {7, 18, 173, 18}},
        {36, 1.f, false, {7, 18, 208, 18}, {7, 18, 208, 18}},
        // Odd height: a resize puts the field one row higher and taller.
        {37, 1.f, false, {7, 19, 208, 18}, {7, 18, 208, 19}},
        // 0.5 x 7 = 3.5 rounds to the even 4; 35 x 0.5 = 17.5 to 18.
        {36, 0.5f, true, {4, 18, 222 - 18 - 8, 18}, {4, 18, 222 - 18 - 8, 18}},
        {1, 1.f, false, {7, 0, 208, 1}, {7, 0, 208, 1}},
        {0, 1.f, false, {7, 0, 208, 0}, {7, 0, 208, 0}},
    };
    for (const auto &c : cases)
    {
        auto o = sm::typeInBoxOnOpen(0, 0, 222, c.h, c.zoom, c.unit);
        auto r = sm::typeInBoxOnResize(0, 0, 222, c.h, c.zoom, c.unit);
        // Comparing as vectors prints all four coordinates when a case fails.
        EXPECT_EQ(std::vector<int>({o.x, o.y, o.width, o.height}),
                  std::vector<int>({c.open.x, c.open.y, c.open.width, c.open.height}))
            << "h " << c.h << " zoom " << c.zoom;
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}),
                  std::vector<int>({c.resized.x, c.resized.y, c.resized.width, c.resized.height}))
            << "h " << c.h << " zoom " << c.zoom;
    }
    // A unit wider than the slider leaves the field no width, not a negative one.
    EXPECT_EQ(sm::typeInBoxOnOpen(0, 0, 20, 36, 1.f, true).width, 0);
}

// At zoom 1 in a 234 by 516 window, the display is 28 rows per screen size and the sliders shrink
// as it grows, with 2 rows between sliders.
TEST(FaceLayout, ScreenSizesAtZoomOne)
{
    struct Row
    {
        int screen, display, slider, firstTop, rowsLeft;
    };
    const Row rows[] = {
        {1, 28, 38, 64, 8},   {2, 56, 36, 92, 2},   {3, 84, 33, 120, 7},
        {4, 112, 31, 148, 1}, {5, 140, 28, 176, 6},
    };
    for (const auto &r : rows)
    {
        // The 6-pixel margin on both sides leaves 234 - 12 = 222 for every part.
        auto l = ui::layoutFace(234, 516, 1.f, r.screen, 11);
        EXPECT_EQ(l.titleBar, (ui::FaceRect{6, 6, 222, 28}));
        EXPECT_EQ(l.waterfall, (ui::FaceRect{6, 34, 222, r.display})) << "screen " << r.screen;
        ASSERT_EQ(l.sliders.size(), 11u);
        // The first slider starts after the title, the display and a 2-row gap, e.g. screen 2: 34
        // + 56 + 2 = 92.
        EXPECT_EQ(l.sliders.front().y, r.firstTop) << "screen " << r.screen;
        for (size_t i = 0; i < l.sliders.size(); ++i)
        {
            EXPECT_EQ(
                l.sliders[i],
                (ui::FaceRect{6, r.firstTop + static_cast<int>(i) * (r.slider + 2), 222, r.slider}))
                << "screen " << r.screen << " slider " << i;
        }
        auto bottom = l.sliders.back().y + l.sliders.back().height;
        // Screen 1: the last slider ends at 64 + 10 × 40 + 38 = 502, leaving 516 - 6 - 502 = 8
        // rows.
        EXPECT_EQ(516 - 6 - bottom, r.rowsLeft) << "screen " << r.screen;
    }
    // The defaults: the last slider ends at 508, two rows above the margin.
    auto d = ui::layoutFace(234, 516, 1.f, 2, 11);
    EXPECT_EQ(d.sliders.back().y + d.sliders.back().height, 508);
}

TEST(FaceLayout, ZoomRoundsHalvesToEven)
{
    // At 0.75 the margin 4.5 rounds to the even 4, the title is 21 rows, the display 42 rows
    // starting at 25, and sliders start at 25 + 42 + 2 = 69.
    auto small = ui::layoutFace(176, 387, 0.75f, 2, 11);
    EXPECT_EQ(small.titleBar, (ui::FaceRect{4, 4, 168, 21}));
    EXPECT_EQ(small.waterfall, (ui::FaceRect{4, 25, 168, 42}));
    EXPECT_EQ(small.sliders.front(), (ui::FaceRect{4, 69, 168, 26}));
    EXPECT_EQ(small.sliders[1].y, 69 + 26 + 2);

    // At 1.25 the margin 7.5 rounds to the even 8 and the title to 35 rows.
    auto big = ui::layoutFace(293, 645, 1.25f, 2, 11);
    EXPECT_EQ(big.titleBar, (ui::FaceRect{8, 8, 277, 35}));
    EXPECT_EQ(big.waterfall.height, 70);
}

TEST(FaceLayout, ScreenSizeClampedAndSmallWindows)
{
    // Screen sizes are clamped to 1 to 5: size 0 lays out as 1 and size 9 as 5.
    auto at0 = ui::layoutFace(234, 516, 1.f, 0, 11);
    auto at1 = ui::layoutFace(234, 516, 1.f, 1, 11);
    auto at9 = ui::layoutFace(234, 516, 1.f, 9, 11);
    auto at5 = ui::layoutFace(234, 516, 1.f, 5, 11);
    EXPECT_EQ(at0.waterfall, at1.waterfall);
    EXPECT_EQ(at0.sliders, at1.sliders);
    EXPECT_EQ(at9.waterfall, at5.waterfall);
    EXPECT_EQ(at9.sliders, at5.sliders);

    // Room for fewer than eleven 8-row sliders: the first ones get 8 rows,
    // later ones what is left, down to 0.
    auto tight = ui::layoutFace(234, 150, 1.f, 2, 11);
    // Area after title, display and gap: 150 - 12 - 28 - 56 - 2 = 52 rows.
    EXPECT_EQ(tight.sliders[0], (ui::FaceRect{6, 92, 222, 8}));
    // The heights add up to 5 × 8 + 2 = 42 rows, less than the 52 available because each slider
    // also takes its 2-row gap.
    int total = 0;
    for (const auto &s : tight.sliders)
    {
        EXPECT_LE(s.height, 8);
        EXPECT_GE(s.height, 0);
        total += s.height;
    }
    EXPECT_EQ(tight.sliders[5].height, 2); // 5 x (8 + 2) = 50, then 2 rows
    EXPECT_EQ(tight.sliders[6].height, 0);
    EXPECT_EQ(total, 42);

    // A 5 by 5 window leaves nothing inside its 6-pixel margins, so the title gets width and
    // height 0, never negative ones.
    auto none = ui::layoutFace(5, 5, 1.f, 2, 11);
    EXPECT_EQ(none.titleBar, (ui::FaceRect{6, 6, 0, 0}));
    auto noSliders = ui::layoutFace(234, 516, 1.f, 2, 0);
    EXPECT_TRUE(noSliders.sliders.empty());
}

TEST(TitleBar, FontFitsTheBar)
{
    // A title that fits gets 0.86 of the bar's height.
    EXPECT_FLOAT_EQ(ui::titleFontHeight(222.f, 28.f, 150.f), 0.86f * 28.f);
    // Too wide for 222 - 12 = 210: scaled in proportion.
    EXPECT_FLOAT_EQ(ui::titleFontHeight(222.f, 28.f, 420.f), 210.f * 0.86f * 28.f / 420.f);
    // A bar under 10 rows starts from 8.
    EXPECT_FLOAT_EQ(ui::titleFontHeight(222.f, 5.f, 50.f), 8.f);
    // Very narrow: the text gets at least 8 pixels of width.
    EXPECT_FLOAT_EQ(ui::titleFontHeight(4.f, 28.f, 100.f), 8.f * 0.86f * 28.f / 100.f);
}

// The fade rounds each channel down, so small values reach 0: 4 becomes 1, and 1 becomes 0.
TEST(DelayPlate, FadeTruncates)
{
    EXPECT_EQ(dp::fadeChannel(255), 75);
    EXPECT_EQ(dp::fadeChannel(130), 38);
    EXPECT_EQ(dp::fadeChannel(110), 32);
    EXPECT_EQ(dp::fadeChannel(4), 1);
    EXPECT_EQ(dp::fadeChannel(1), 0);
    EXPECT_EQ(dp::fadeChannel(0), 0);
}

TEST(DelayPlate, BarColumnsAndAmounts)
{
    // A bar at 0.5 of a 512-wide plate covers 8 columns, 252 to 259, with soft edges of 0.4 and
    // 0.857 on both sides.
    auto mid = dp::barColumns(0.5f, 512);
    ASSERT_EQ(mid.size(), 8u);
    for (size_t i = 0; i < mid.size(); ++i)
        EXPECT_EQ(mid[i].x, 252 + static_cast<int>(i));
    EXPECT_NEAR(mid[0].coverage, 0.400f, 0.0005f);
    EXPECT_NEAR(mid[1].coverage, 0.857f, 0.0005f);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(mid[static_cast<size_t>(i)].coverage, 1.f);
    EXPECT_NEAR(mid[6].coverage, 0.857f, 0.0005f);
    EXPECT_NEAR(mid[7].coverage, 0.400f, 0.0005f);

    // A partial column scales the full colour and rounds: 255 × 0.857 ≈ 218.6 gives 219, 130 ×
    // 0.857 ≈ 111.4 gives 111, 110 × 0.857 ≈ 94.3 gives 94.
    EXPECT_EQ(dp::barAmounts(0, mid[1].coverage), (dp::Rgb{219, 111, 94}));
    EXPECT_EQ(dp::barAmounts(0, mid[0].coverage), (dp::Rgb{102, 52, 44}));
    EXPECT_EQ(dp::barAmounts(0, 1.f), (dp::Rgb{255, 130, 110}));
    EXPECT_EQ(dp::barAmounts(13, 1.f), (dp::Rgb{110, 130, 255}));

    auto xs = [](const std::vector<dp::BarColumn> &cols)
    {
        std::vector<int> r;
        for (const auto &c : cols)
            r.push_back(c.x);
        return r;
    };
    // At either end the bar is cut to the 4 columns inside 0 to 511.
    EXPECT_EQ(xs(dp::barColumns(0.f, 512)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(xs(dp::barColumns(1.f, 512)), (std::vector<int>{508, 509, 510, 511}));
    // Times below 0 or above 1 place the bar as 0 or 1, and NaN draws no bar.
    EXPECT_EQ(xs(dp::barColumns(-4.f, 512)), xs(dp::barColumns(0.f, 512)));
    EXPECT_EQ(xs(dp::barColumns(7.f, 512)), xs(dp::barColumns(1.f, 512)));
    EXPECT_TRUE(dp::barColumns(kNaN, 512).empty());
}

// Reads row 0 only; the fade-and-bars test checks that every row holds the same colours.
juce::Colour columnColour(const juce::Image &img, int x)
{
    return img.getPixelAt(x, 0);
}

// Comparing as vectors prints all three channels when a colour is wrong.
void expectRgb(juce::Colour c, int r, int g, int b, const char *what)
{
    EXPECT_EQ(std::vector<int>({c.getRed(), c.getGreen(), c.getBlue()}),
              std::vector<int>({r, g, b}))
        << what;
}

TEST(DelayPlate, ReportsFadeAndAddBarsToWholeColumns)
{
    juce::Image plate(juce::Image::RGB, dp::kWidth, dp::kHeight, true);
    plate.clear(plate.getBounds(), dp::kStartColour);
    {
        // A software RGB image here is 3 bytes a pixel: the plate code must
        // walk it by its stride.
        juce::Image::BitmapData d(plate, juce::Image::BitmapData::readOnly);
        EXPECT_EQ(d.pixelStride, 3);
    }

    float none[dp::kLines];
    std::fill(std::begin(none), std::end(none), kNaN);
    dp::applyReport(plate, none);
    // A report with no times only fades: blue 4 drops to 1 and then to 0, as fadeChannel gives.
    expectRgb(columnColour(plate, 100), 0, 0, 1, "one report");
    dp::applyReport(plate, none);
    expectRgb(columnColour(plate, 100), 0, 0, 0, "two reports");

    float times[dp::kLines];
    std::fill(std::begin(times), std::end(times), kNaN);
    times[0] = 0.5f;
    dp::applyReport(plate, times);
    expectRgb(columnColour(plate, 255), 255, 130, 110, "full bar");
    expectRgb(columnColour(plate, 253), 219, 111, 94, "edge");
    expectRgb(columnColour(plate, 252), 102, 52, 44, "outer edge");
    expectRgb(columnColour(plate, 251), 0, 0, 0, "outside");
    // Every row holds the same colours.
    for (int y = 0; y < dp::kHeight; y += 17)
        EXPECT_EQ(plate.getPixelAt(255, y), plate.getPixelAt(255, 0)) << "row " << y;
    EXPECT_EQ(plate.getPixelAt(255, dp::kHeight - 1), plate.getPixelAt(255, 0));

    dp::applyReport(plate, none);
    // The next empty report fades the full bar to fadeChannel of each channel: 75, 38, 32.
    expectRgb(columnColour(plate, 255), 75, 38, 32, "faded once");

    // Overlapping bars add channel by channel up to 255.
    times[1] = 0.5f;
    dp::applyReport(plate, times);
    expectRgb(columnColour(plate, 255), 255, 255, 255, "warm and cool together");

    // The last column is reachable and nothing outside the plate is touched.
    std::fill(std::begin(times), std::end(times), 1.f);
    // With every time at 1 the bars reach column 511, the plate's last column.
    dp::applyReport(plate, times);
    expectRgb(columnColour(plate, 511), 255, 255, 255, "right edge");
}

TEST(DelayPlate, StoreKeepsOnePlatePerInstanceUntilReleased)
{
    // The two ints serve only as distinct addresses to key the plate store.
    int instanceA = 0, instanceB = 0;
    auto &a = dp::delayPlateFor(&instanceA);
    EXPECT_EQ(a.getFormat(), juce::Image::RGB);
    EXPECT_EQ(a.getWidth(), 512);
    EXPECT_EQ(a.getHeight(), 128);
    // A new plate has every pixel at 0, 0, 4.
    expectRgb(a.getPixelAt(0, 0), 0, 0, 4, "fresh plate");

    float times[dp::kLines] = {0.5f};
    for (int k = 1; k < dp::kLines; ++k)
        times[k] = kNaN;
    dp::applyReport(a, times);
    // The same plate comes back for the same instance: a reopened editor
    // finds its picture.
    expectRgb(dp::delayPlateFor(&instanceA).getPixelAt(255, 0), 255, 130, 111, "kept");
    // Another instance has its own plate.
    expectRgb(dp::delayPlateFor(&instanceB).getPixelAt(255, 0), 0, 0, 4, "second instance");

    // A stored image of the wrong size is made again.
    dp::delayPlateFor(&instanceB) = juce::Image(juce::Image::RGB, 10, 10, true);
    EXPECT_EQ(dp::delayPlateFor(&instanceB).getWidth(), 512);

    // Released with its plug-in instance: a new instance at the same address
    // starts blank instead of inheriting the old picture.
    dp::releaseDelayPlate(&instanceA);
    expectRgb(dp::delayPlateFor(&instanceA).getPixelAt(255, 0), 0, 0, 4, "after release");
    // Each instance is released a second time, and the test expects that to do no harm.
    dp::releaseDelayPlate(&instanceA);
    dp::releaseDelayPlate(&instanceB);
    dp::releaseDelayPlate(&instanceB);
}

} // namespace
} // namespace kestrivale::drevani::widgettest
