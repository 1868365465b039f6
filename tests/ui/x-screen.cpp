#include "x-screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kestrivale::drevani::uitest
{

std::vector<unsigned long> viewableTopLevelWindows()
{
    std::vector<unsigned long> shown;
    auto *d = XOpenDisplay(nullptr);
    if (!d)
        return shown;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attrs{};
            if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(d);
    return shown;
}

juce::Image screenArea(int x, int y, int width, int height)
{
    auto *d = XOpenDisplay(nullptr);
    if (!d)
        return {};
    juce::Image img;
    if (auto *xi = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height),
                             AllPlanes, ZPixmap))
    {
        img = juce::Image(juce::Image::RGB, width, height, true);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
            {
                auto p = XGetPixel(xi, col, row);
                img.setPixelAt(col, row,
                               juce::Colour(uint8_t((p & xi->red_mask) >> 16),
                                            uint8_t((p & xi->green_mask) >> 8),
                                            uint8_t(p & xi->blue_mask)));
            }
        XDestroyImage(xi);
    }
    XCloseDisplay(d);
    return img;
}

} // namespace kestrivale::drevani::uitest
