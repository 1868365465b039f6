// Painting, checked by rendering each widget into a software RGB image (3
// bytes a pixel here) and reading its pixels back: slider bars and cells,
// NaN values, the title's gradient and centred ink, the delay display's
// stretched plate and border, the face's background and border.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/delay-plate.h"
#include "ui/drevani-face.h"
#include "ui/palette.h"
#include "widget-harness.h"

namespace kestrivale::drevani::widgettest
{
namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using ui::kChoiceDiv;
using ui::kFaceBg;
using ui::kPosition;

juce::Image render(juce::Component &c)
{
    juce::Image img(juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(img);
    c.paintEntireComponent(g, false);
    return img;
}

// Reads a pixel through the bitmap's own stride, as any code touching
// image memory must.
juce::Colour pixel(const juce::Image &img, int x, int y)
{
    juce::Image::BitmapData d(img, juce::Image::BitmapData::readOnly);
    auto *p = d.getPixelPointer(x, y);
    if (img.getFormat() == juce::Image::RGB)
    {
        const auto *rgb = reinterpret_cast<const juce::PixelRGB *>(p);
        return juce::Colour(rgb->getRed(), rgb->getGreen(), rgb->getBlue());
    }
    return d.getPixelColour(x, y);
}

::testing::AssertionResult near(juce::Colour got, juce::Colour want, int tol = 2)
{
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.getRed(), want.getRed()) <= tol && d(got.getGreen(), want.getGreen()) <= tol &&
        d(got.getBlue(), want.getBlue()) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << got.toDisplayString(false) << " want " << want.toDisplayString(false);
}

struct PaintTest : ::testing::Test
{
    EditorHarness h{false};

    Param &param(size_t entry) { return *h.editor->patch.drevaniNode.params()[entry]; }
};

TEST_F(PaintTest, ContinuousBarFollowsTheValue)
{
    auto &s = h.slider(0); // Mix
    s.setSize(222, 36);
    auto bar = kFaceBg.overlaidWith(kPosition);

    param(0).value = 0.f;
    auto img = render(s);
    EXPECT_EQ(img.getFormat(), juce::Image::RGB);
    // Row 0 lies above both text lines.
    EXPECT_TRUE(near(pixel(img, 1, 0), bar));
    EXPECT_TRUE(near(pixel(img, 14, 0), bar));
    EXPECT_TRUE(near(pixel(img, 17, 0), kFaceBg));
    EXPECT_TRUE(near(pixel(img, 220, 0), kFaceBg));

    param(0).value = 1.f;
    img = render(s);
    EXPECT_TRUE(near(pixel(img, 1, 0), kFaceBg));
    EXPECT_TRUE(near(pixel(img, 207, 0), bar));
    EXPECT_TRUE(near(pixel(img, 221, 35), bar));

    // A NaN value (say from a host that automates with one) paints at the
    // left edge instead of reaching a conversion.
    param(0).value = kNaN;
    img = render(s);
    EXPECT_TRUE(near(pixel(img, 1, 0), bar));
    EXPECT_TRUE(near(pixel(img, 100, 0), kFaceBg));
}

TEST_F(PaintTest, DiscreteSliderFillsTheSelectedCell)
{
    auto &s = h.slider(8); // Mod(~)Style
    ASSERT_EQ(s.choiceCount(), 2);
    s.setSize(222, 36);
    auto cell = kFaceBg.overlaidWith(kPosition);

    param(8).value = 1.f;
    auto img = render(s);
    EXPECT_TRUE(near(pixel(img, 50, 0), kFaceBg));
    EXPECT_TRUE(near(pixel(img, 200, 0), cell));
    // The divider between the cells.
    EXPECT_TRUE(near(pixel(img, 111, 0), cell.overlaidWith(kChoiceDiv)));

    param(8).value = 0.f;
    img = render(s);
    EXPECT_TRUE(near(pixel(img, 50, 0), cell));
    EXPECT_TRUE(near(pixel(img, 200, 0), kFaceBg));

    param(8).value = kNaN;
    img = render(s);
    EXPECT_TRUE(near(pixel(img, 50, 0), cell));
}

// The box holding every pixel that differs from the background.
juce::Rectangle<int> inkBounds(const juce::Image &img, int tolerance)
{
    int x0 = img.getWidth(), y0 = img.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.getHeight(); ++y)
    {
        auto bg = pixel(img, 0, y);
        for (int x = 0; x < img.getWidth(); ++x)
            if (!near(pixel(img, x, y), bg, tolerance))
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

TEST_F(PaintTest, SliderTextsSitInTheirBoxes)
{
    auto &s = h.slider(0);
    s.setSize(222, 36);
    param(0).value = 0.5f; // bar in the middle, clear of the texts' start
    auto img = render(s);
    // Label and value start at x 7; the "%" ends at or before x 215.
    auto left = inkBounds(img.getClippedImage({0, 0, 100, 36}), 40);
    EXPECT_GE(left.getX(), 7);
    EXPECT_LE(left.getX(), 9);
    auto unit = inkBounds(img.getClippedImage({180, 0, 42, 36}), 40);
    EXPECT_FALSE(unit.isEmpty());
    EXPECT_LE(180 + unit.getRight(), 216);
}

TEST_F(PaintTest, TitleBarGradientAndCentredInk)
{
    auto &bar = h.editor->mainPanel->face->titleBar;
    bar.setSize(222, 28);
    auto img = render(bar);
    EXPECT_TRUE(near(pixel(img, 0, 0), juce::Colour(0xFF020407u)));
    // The bottom colour is partly transparent: (8, 10, 13) at alpha 0xEB over
    // the image's black, nearly reached in the last row.
    EXPECT_TRUE(near(pixel(img, 0, 27), juce::Colour(7, 9, 12), 2));
    auto ink = inkBounds(img, 24);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.getCentreX(), 111, 2);
    EXPECT_NEAR(ink.getCentreY(), 14, 2);
    EXPECT_LE(ink.getRight(), 222 - 6 + 1);
}

TEST_F(PaintTest, DelayDisplayStretchesItsPlateInsideABorder)
{
    auto &w = h.editor->mainPanel->face->waterfall;
    ui::delayplate::releaseDelayPlate(h.audioToUI);
    w.setSize(222, 56);
    auto img = render(w);
    EXPECT_TRUE(near(pixel(img, 0, 0), juce::Colour(0xFF1C2228u), 0));
    EXPECT_TRUE(near(pixel(img, 221, 55), juce::Colour(0xFF1C2228u), 0));
    EXPECT_TRUE(near(pixel(img, 100, 20), juce::Colour(0xFF000004u), 0));

    float times[14];
    std::fill(std::begin(times), std::end(times), kNaN);
    times[0] = 0.5f;
    w.pushDelayTimes(times);
    img = render(w);
    // The bar's full columns 254 to 257 land on display columns 110.1 to 111.9.
    EXPECT_TRUE(near(pixel(img, 111, 20), juce::Colour(255, 130, 110), 30));
    EXPECT_TRUE(near(pixel(img, 60, 20), juce::Colours::black, 1));

    // Without an editor the display shows no plate and takes no report.
    ui::DrevaniWaterfall orphan;
    orphan.setSize(50, 20);
    orphan.pushDelayTimes(times);
    img = render(orphan);
    EXPECT_TRUE(near(pixel(img, 25, 10), juce::Colours::black, 0));
}

TEST_F(PaintTest, FaceBackgroundAndBorder)
{
    auto &face = *h.editor->mainPanel->face;
    ASSERT_EQ(face.getWidth(), 234);
    auto img = render(face);
    auto border = ui::kModuleFill.overlaidWith(juce::Colours::white.withAlpha(0.16f));
    EXPECT_TRUE(near(pixel(img, 0, 0), border));
    EXPECT_TRUE(near(pixel(img, 1, 200), border));
    EXPECT_TRUE(near(pixel(img, 3, 200), ui::kModuleFill));
    // The gap between the first two sliders (rows 128 and 129 at screen size 2).
    EXPECT_TRUE(near(pixel(img, 100, 128), ui::kModuleFill));
}

} // namespace
} // namespace kestrivale::drevani::widgettest
