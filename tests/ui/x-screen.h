#pragma once

// The X screen as a whole, beyond any one host window: the top-level windows
// it shows (a popup menu is a window of its own there) and its pixels.

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kestrivale::drevani::uitest
{

// The root window's children that are mapped and viewable, bottom to top.
std::vector<unsigned long> viewableTopLevelWindows();

// The screen's pixels in the given area, whichever windows show there.
juce::Image screenArea(int x, int y, int width, int height);

} // namespace kestrivale::drevani::uitest
