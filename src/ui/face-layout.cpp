#include "ui/face-layout.h"

#include <algorithm>

#include "ui/editor-size.h"

namespace kestrivale::drevani::ui
{

namespace
{
// The area still free, shrinking from the top as children take rows.
struct Area
{
    int x, y, w, h;

    FaceRect takeTop(int rows)
    {
        rows = std::clamp(rows, 0, h);
        FaceRect r{x, y, w, rows};
        y += rows;
        h -= rows;
        return r;
    }
};
} // namespace

FaceLayout layoutFace(int width, int height, float zoom, int screenSize, int sliderCount)
{
    FaceLayout out;
    int s = std::clamp(screenSize, 1, 5);

    int m = roundHalfEven(6.f * zoom);
    Area a{m, m, std::max(width - 2 * m, 0), std::max(height - 2 * m, 0)};

    int t = roundHalfEven(28.f * zoom);
    out.titleBar = a.takeTop(t);
    out.waterfall = a.takeTop(s * t);
    if (sliderCount <= 0)
        return out;

    int g = roundHalfEven(zoom + zoom);
    a.takeTop(g);
    // 8 rows still show one line of text; below that a slider is unusable,
    // so the last sliders give up their rows rather than all shrinking.
    int h = (a.h - (sliderCount - 1) * g) / sliderCount;
    if (h <= 8)
        h = 8;
    for (int i = 0; i < sliderCount; ++i)
    {
        out.sliders.push_back(a.takeTop(h));
        if (i + 1 < sliderCount)
            a.takeTop(g);
    }
    return out;
}

} // namespace kestrivale::drevani::ui
