/*
 * Reads the X screen as a whole through short-lived display connections: it lists the root
 * window's children that are currently viewable, and it copies pixels from an area of the root
 * window. If no display opens, each returns an empty result.
 */
#include "x-screen.h"

#include "x11-host-window.h"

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
            // IsViewable leaves out windows that are unmapped or have an unmapped ancestor.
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
    // Reading from the root window returns whatever windows cover the area. A failed XGetImage
    // passes null, and takeXImage turns that into an empty image.
    auto img = takeXImage(XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width),
                                    unsigned(height), AllPlanes, ZPixmap));
    XCloseDisplay(d);
    return img;
}

} // namespace kestrivale::drevani::uitest
