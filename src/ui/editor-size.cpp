/*
 * Turns a zoom factor into editor pixel sizes and picks a zoom for a host's window size.
 * editorSizeFor scales the base size and rounds it with roundHalfEven. zoomToFit passes every zoom
 * step and the clamped current zoom through editorSizeFor and keeps the largest that fits.
 */
#include "ui/editor-size.h"

#include <climits>
#include <cmath>

#include "ui/plugin-editor.h"

namespace kestrivale::drevani::ui
{

int roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    // Saturates before the cast, because converting an out-of-range double to int is undefined.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    double fl = std::floor(v);
    double diff = v - fl;
    if (diff > 0.5)
        fl += 1.0;
    else if (diff == 0.5 && std::fmod(fl, 2.0) != 0.0)
        fl += 1.0;
    return static_cast<int>(fl);
}

float clampZoom(float zoom)
{
    // NaN compares false both ways; send it to 100 % rather than through.
    if (std::isnan(zoom))
        return 1.0f;
    if (zoom < kMinZoom)
        return kMinZoom;
    if (zoom > kMaxZoom)
        return kMaxZoom;
    return zoom;
}

std::pair<int, int> editorSizeFor(float zoom)
{
    // The product is taken in float, as the header promises, and only then widened for rounding.
    float w = static_cast<float>(PluginEditor::kEditorBaseWidth) * zoom;
    float h = static_cast<float>(PluginEditor::kEditorBaseHeight) * zoom;
    return {roundHalfEven(w), roundHalfEven(h)};
}

float zoomToFit(uint32_t width, uint32_t height, float currentZoom)
{
    float best = 0.f, smallest = 0.f;
    auto consider = [&](float zoom)
    {
        if (smallest == 0.f || zoom < smallest)
            smallest = zoom;
        auto [w, h] = editorSizeFor(zoom);
        if (static_cast<uint32_t>(w) <= width && static_cast<uint32_t>(h) <= height && zoom > best)
            best = zoom;
    };
    for (int percent : kZoomSteps)
        consider(static_cast<float>(percent) * 0.01f);
    consider(clampZoom(currentZoom));
    // A window too small for anything, such as 100 x 100, gets the smallest zoom considered.
    return best > 0.f ? best : smallest;
}

} // namespace kestrivale::drevani::ui
