/*
 * Sends fake pointer and key input through the XTEST extension on a display connection of its own.
 * Each action returns at once when the display failed to open or lacks XTEST, and otherwise calls
 * XSync so the server has processed the event before the caller goes on.
 */
#include "x-pointer.h"

#include <X11/extensions/XTest.h>

namespace kestrivale::drevani::uitest
{

XPointer::XPointer()
{
    display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Usable only when the display opened and the server answered the XTEST query.
    usable = display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

XPointer::~XPointer()
{
    if (display)
        XCloseDisplay(display);
}

void XPointer::moveTo(int x, int y)
{
    if (!usable)
        return;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
}

void XPointer::press(unsigned button)
{
    if (!usable)
        return;
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XSync(display, False);
}

void XPointer::release(unsigned button)
{
    if (!usable)
        return;
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

void XPointer::tapKey(unsigned long keysym)
{
    if (!usable)
        return;
    // The keysym is mapped to a keycode, which is pressed and then released before one sync.
    auto code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

ScreenPoint screenOrigin(unsigned long window)
{
    ScreenPoint p;
    auto *d = XOpenDisplay(nullptr);
    if (!d)
        return p;
    Window child = 0;
    // Translates the window's (0, 0) into root-window coordinates over a short-lived connection.
    // If no display opens, (0, 0) is returned.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
    XCloseDisplay(d);
    return p;
}

} // namespace kestrivale::drevani::uitest
