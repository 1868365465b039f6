#pragma once

// Editor sizes from the zoom factor. Every size is a single-precision product
// taken to the nearest integer with an exact half going to the even
// neighbour (292.5 gives 292, 175.5 gives 176), so a size never depends on
// the rounding mode in force.

#include <cstdint>
#include <utility>

namespace kestrivale::drevani::ui
{

// Nearest integer, halves to even; saturates at the int range, NaN gives 0.
int roundHalfEven(double v);

// The zoom range the editor accepts: 50 % to 300 %.
inline constexpr float kMinZoom = 0.5f;
inline constexpr float kMaxZoom = 3.0f;
float clampZoom(float zoom);

// {width, height} of the editor at a zoom: 234 x 516 times the zoom.
std::pair<int, int> editorSizeFor(float zoom);

// The zoom steps the settings menu offers, in percent; a host's window size
// snaps to them too.
inline constexpr int kZoomSteps[] = {75, 90, 100, 110, 125, 150, 200};

// The zoom for a window of the host's size: the largest of the zoom steps
// and `currentZoom` whose editor size fits in width x height, else the
// smallest of them. The whole face always shows, and a host that hands back
// the editor's own size keeps its zoom.
float zoomToFit(uint32_t width, uint32_t height, float currentZoom);

} // namespace kestrivale::drevani::ui
