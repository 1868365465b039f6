#pragma once

// Where the face puts its title bar, delay display and sliders, as a plain
// function of the face's size, the zoom and the screen size, so the numbers
// can be checked without a window.

#include <vector>

namespace kestrivale::drevani::ui
{

struct FaceRect
{
    int x{0}, y{0}, width{0}, height{0};
    bool operator==(const FaceRect &) const = default;
};

struct FaceLayout
{
    FaceRect titleBar;
    FaceRect waterfall;
    std::vector<FaceRect> sliders;
};

// Margin, title height and gap follow the zoom (each rounded, halves to
// even); the delay display is screenSize (clamped to 1..5) title heights
// tall. Rows the window lacks are taken from the last children first.
FaceLayout layoutFace(int width, int height, float zoom, int screenSize, int sliderCount);

} // namespace kestrivale::drevani::ui
