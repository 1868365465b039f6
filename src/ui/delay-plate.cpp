/*
 * Keeps one fading picture per key in a process-wide map and paints each delay report into it.
 * delayPlateFor returns the stored image, and remakes it in kStartColour whenever it is missing or
 * not kWidth x kHeight. applyReport first fades every pixel by kFade. It then adds each line's
 * bar, taking the columns from barColumns and the colour amounts from barAmounts.
 * releaseDelayPlate drops a key's image, so the next lookup for that key starts blank.
 */
#include "ui/delay-plate.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kestrivale::drevani::ui
{

namespace
{
// One plate per plug-in instance, keyed by its audio-to-UI ring's address.
std::unordered_map<const void *, juce::Image> gDelayPlates = []
{
    std::unordered_map<const void *, juce::Image> m;
    m.max_load_factor(1.0f);
    return m;
}();
} // namespace

namespace delayplate
{

juce::Image &delayPlateFor(const void *key)
{
    // operator[] inserts an empty, invalid image for a new key, which the check below then
    // replaces.
    auto &img = gDelayPlates[key];
    if (img.isValid() && img.getWidth() == kWidth && img.getHeight() == kHeight)
        return img;
    img = juce::Image(juce::Image::RGB, kWidth, kHeight, true);
    img.clear(img.getBounds(), kStartColour);
    return img;
}

void releaseDelayPlate(const void *key)
{
    gDelayPlates.erase(key);
}

std::uint8_t fadeChannel(std::uint8_t c)
{
    // The cast truncates: 255 gives 75 (75.48), 4 gives 1 (1.184), and any channel of 3 or less
    // drops straight to 0.
    return static_cast<std::uint8_t>(static_cast<float>(c) * kFade);
}

std::vector<BarColumn> barColumns(float t, int plateWidth)
{
    std::vector<BarColumn> cols;
    if (std::isnan(t) || plateWidth <= 0)
        return cols;
    t = std::clamp(t, 0.f, 1.f);
    float w = static_cast<float>(plateWidth);
    // s is the width of each soft edge, and the full-strength core runs from left to right, two s
    // wide: on 512 columns s is about 2.188, and t = 0.5 gives left 253.81 and right 258.19.
    float s = w / kWidthDivisor;
    float left = t * w - s;
    float right = left + 2.f * s;
    // The range reaches one s past each edge, so for t = 0.5 it is columns 251 to 260; column 251
    // (centre 251.5) lies more than s outside and gets no coverage.
    int first = static_cast<int>(std::floor(left - s));
    int last = static_cast<int>(std::ceil(right + s)) - 1;
    for (int x = std::max(first, 0); x <= last && x < plateWidth; ++x)
    {
        float cx = static_cast<float>(x) + 0.5f;
        float a = 1.f;
        if (cx < left)
            a = 1.f - (left - cx) / s;
        else if (cx > right)
            a = 1.f - (cx - right) / s;
        // Outer columns whose coverage comes out zero or negative are dropped, so every returned
        // coverage is above 0.
        if (a > 0.f)
            cols.push_back({x, a});
    }
    return cols;
}

Rgb barAmounts(int line, float a)
{
    // Each full amount is scaled and rounded: coverage 0.4 on an even line gives {102, 52, 44}.
    auto amount = [a](float full) { return static_cast<int>(std::round(full * a)); };
    if (line % 2 == 0)
        return {amount(255.f), amount(130.f), amount(110.f)};
    return {amount(110.f), amount(130.f), amount(255.f)};
}

namespace
{
template <typename Pixel> Pixel &pixelAt(juce::Image::BitmapData &d, int x, int y)
{
    return *reinterpret_cast<Pixel *>(d.getPixelPointer(x, y));
}

std::uint8_t addSaturated(std::uint8_t c, int amount)
{
    // Clamps at 255 so that overlapping bars saturate instead of wrapping around.
    return static_cast<std::uint8_t>(std::min(static_cast<int>(c) + amount, 255));
}

// The pixel layout differs between platforms (and between RGB and ARGB), so
// channels are reached only through the pixel type's accessors and pixels
// only through the bitmap's stride.
template <typename Pixel> void applyTo(juce::Image::BitmapData &d, int w, int h, const float *times)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // getPixelPointer applies the bitmap's line and pixel strides, so x and y are plate
            // coordinates whatever the layout.
            auto &p = pixelAt<Pixel>(d, x, y);
            // Alpha is forced to 255 for ARGB plates as well.
            p.setARGB(255, fadeChannel(p.getRed()), fadeChannel(p.getGreen()),
                      fadeChannel(p.getBlue()));
        }

    // Bars are added after the fade, so this report's bars show at full strength while earlier
    // ones dim.
    for (int k = 0; k < kLines; ++k)
        for (const auto &c : barColumns(times[k], w))
        {
            auto add = barAmounts(k, c.coverage);
            for (int y = 0; y < h; ++y)
            {
                auto &p = pixelAt<Pixel>(d, c.x, y);
                p.setARGB(255, addSaturated(p.getRed(), add.r), addSaturated(p.getGreen(), add.g),
                          addSaturated(p.getBlue(), add.b));
            }
        }
}
} // namespace

void applyReport(juce::Image &plate, const float *times)
{
    // times must hold at least kLines values.
    if (!plate.isValid() || times == nullptr)
        return;
    int w = plate.getWidth();
    int h = plate.getHeight();
    if (h <= 0)
        return;
    juce::Image::BitmapData d(plate, juce::Image::BitmapData::readWrite);
    // Images in any other format are left untouched.
    if (plate.getFormat() == juce::Image::RGB)
        applyTo<juce::PixelRGB>(d, w, h, times);
    else if (plate.getFormat() == juce::Image::ARGB)
        applyTo<juce::PixelARGB>(d, w, h, times);
}

} // namespace delayplate
} // namespace kestrivale::drevani::ui
