#include "ui/slider-math.h"

#include <algorithm>
#include <cmath>

#include "ui/editor-size.h"

namespace kestrivale::drevani::ui::slidermath
{

float fineScale(int mods)
{
    bool shift = (mods & kShiftFlag) != 0;
    bool ctrl = (mods & (kCtrlFlag | kCommandFlag)) != 0;
    if (shift && ctrl)
        return 0.01f;
    if (shift || ctrl)
        return 0.1f;
    return 1.0f;
}

int roundHalfAway(float v)
{
    double r = std::round(static_cast<double>(v));
    // NaN fails both comparisons.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return std::isnan(r) ? 0 : (r > 0 ? 2147483647 : -2147483647 - 1);
    return static_cast<int>(r);
}

int choiceCount(bool isInteger, float min, float max)
{
    if (!isInteger || !std::isfinite(max - min))
        return 0;
    // 2 to 16 cells stay readable at the slider's width; a larger integer
    // range (Seed) is dragged like a continuous value and rounded.
    int k = roundHalfAway(max - min);
    return (k >= 1 && k <= 15) ? k + 1 : 0;
}

float value01(float value, float min, float max)
{
    float r = max - min;
    if (!(r > 0.f))
        return 0.f;
    float p = (value - min) / r;
    if (!(p >= 0.f))
        return 0.f;
    return p > 1.f ? 1.f : p;
}

float limitValue(float v, const sst::basic_blocks::params::ParamMetaData &meta)
{
    // The parameter's own rule steps the value, so the slider can never hold
    // a number the engine would make into another.
    return meta.limitedValue(v >= meta.minVal ? v : meta.minVal);
}

std::optional<float> valueAtX(int x, int width, float min, float max)
{
    if (width < 2)
        return std::nullopt;
    float p = static_cast<float>(x) / static_cast<float>(width);
    p = std::clamp(p, 0.f, 1.f);
    return min + p * (max - min);
}

float dragValue(float startValue, int anchorX, int anchorY, int x, int y, int width, float min,
                float max, float scale)
{
    int w = width >= 2 ? width : 1;
    float d = static_cast<float>((x - anchorX) + (anchorY - y)) / static_cast<float>(w);
    return startValue + ((max - min) * d) * scale;
}

std::optional<float> wheelStep(float deltaY, float min, float max, float scale)
{
    // A sideways swipe arrives with deltaY 0 (and some drivers send NaN):
    // it is no request to move the value.
    if (!(deltaY > 0.f) && !(deltaY < 0.f))
        return std::nullopt;
    float range = max - min;
    float step = deltaY > 0.f ? range : -range;
    return step * 0.01f * scale;
}

int selectedCell(float value, float min, int cells)
{
    if (cells <= 0)
        return 0;
    return std::clamp(roundHalfAway(value - min), 0, cells - 1);
}

Bar positionBar(float width, float zoom, float p)
{
    float hw = std::min(width / 2.f, 8.f * zoom);
    float cx = hw + std::max(width - 2.f * hw, 1.0f) * p;
    return {cx - hw, 2.f * hw};
}

namespace
{
struct Insets
{
    int m, uw;
};
Insets fieldInsets(int w, float zoom, bool hasUnit)
{
    int uw = hasUnit ? std::min(roundHalfEven(35.f * zoom), w) : 0;
    return {roundHalfEven(7.f * zoom), uw};
}
} // namespace

FieldBox typeInBoxOnOpen(int x, int y, int w, int h, float zoom, bool hasUnit)
{
    auto [m, uw] = fieldInsets(w, zoom, hasUnit);
    int fh = std::min(std::max(h / 2, 1), h);
    return {x + m, y + h - fh, std::max(0, w - uw - 2 * m), fh};
}

FieldBox typeInBoxOnResize(int x, int y, int w, int h, float zoom, bool hasUnit)
{
    auto [m, uw] = fieldInsets(w, zoom, hasUnit);
    return {x + m, y + h / 2, std::max(0, w - uw - 2 * m), h - h / 2};
}

TextBoxes textBoxes(float x, float y, float w, float h, float zoom, bool hasUnit)
{
    float m = 7.f * zoom;
    float uw = hasUnit ? 35.f * zoom : 0.f;
    float tw = std::max(w - 2.f * m, 0.f);
    float lh = std::max(0.46f * h, 8.0f);
    float hh = std::max(h, 0.f);
    float ty = y + (hh - 2.f * lh) / 2.f;
    TextBoxes b{};
    b.labelX = x + m;
    b.labelY = ty;
    b.labelW = tw;
    b.lineH = lh;
    b.valueX = x + m;
    b.valueY = ty + lh;
    // A unit wider than the text area leaves no room for the value.
    b.valueW = std::max(tw - uw, 0.f);
    b.unitX = x + m + tw - uw;
    b.unitY = y;
    b.unitW = uw;
    b.unitH = hh;
    b.unitFontH = std::max(0.5f * h, 8.0f);
    return b;
}

} // namespace kestrivale::drevani::ui::slidermath
