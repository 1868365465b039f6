/*
 * Opens a plain X window that stands in for a host's parent window, and reads its pixels back as
 * JUCE images. It also installs a process-wide X error handler that counts errors. The counter,
 * its last message and the handler share state guarded by one mutex, and XErrorCounter resets that
 * state before installing the handler and restores the previous handler when destroyed. PNG save
 * and load helpers write screenshots to disk and read them back.
 */
#include "x11-host-window.h"

#include <cstdlib>
#include <mutex>

#include <X11/Xutil.h>

namespace kestrivale::drevani::uitest
{

namespace
{
std::mutex errorMutex;
int errorCount{0};
std::string lastError;

int countError(Display *d, XErrorEvent *e)
{
    char text[128]{};
    XGetErrorText(d, e->error_code, text, sizeof(text) - 1);
    std::lock_guard lock(errorMutex);
    ++errorCount;
    lastError = std::string(text) + " (request " + std::to_string(int(e->request_code)) + ")";
    // Xlib ignores the handler's return value. The error is only recorded, and the failed call
    // carries on.
    return 0;
}
} // namespace

bool haveXDisplay()
{
    auto *d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XCloseDisplay(d);
    return true;
}

X11HostWindow::X11HostWindow(int width, int height) : w(width), h(height)
{
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    auto screen = DefaultScreen(display);
    // Side by side: an obscured part of a window has no defined pixels, and
    // tests may hold two windows at once.
    static int windowsMade = 0;
    // Two columns keep a window of up to 520 px fully on a 1280 px screen.
    int x = (windowsMade++ % 2) * 520;
    win = XCreateSimpleWindow(display, RootWindow(display, screen), x, 0, unsigned(w), unsigned(h),
                              0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, win, "Drevani test host");
    XMapWindow(display, win);
    XSync(display, False);
}

X11HostWindow::~X11HostWindow()
{
    if (!display)
        return;
    destroyNow();
    XCloseDisplay(display);
}

void X11HostWindow::destroyNow()
{
    if (display && win)
    {
        XDestroyWindow(display, win);
        XSync(display, False);
        // Clearing win makes later calls no-ops and keeps the destructor from destroying the
        // window a second time.
        win = 0;
    }
}

void X11HostWindow::resize(int width, int height)
{
    w = width;
    h = height;
    if (display && win)
    {
        XResizeWindow(display, win, unsigned(w), unsigned(h));
        XSync(display, False);
    }
}

void X11HostWindow::sync()
{
    if (display)
        XSync(display, False);
}

void X11HostWindow::focusEmbedded()
{
    if (!display || !win)
        return;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, win, &root, &parent, &children, &count))
        return;
    // The first child, in the bottom-to-top order XQueryTree returns, gets focus; once the editor
    // is embedded it is the child the tests expect there.
    if (count > 0)
        XSetInputFocus(display, children[0], RevertToParent, CurrentTime);
    if (children)
        XFree(children);
    XSync(display, False);
}

juce::Image takeXImage(XImage *image)
{
    if (!image)
        return {};
    juce::Image img(juce::Image::RGB, image->width, image->height, true);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            auto p = XGetPixel(image, x, y);
            // Each channel is masked and shifted down by 16, 8 or 0. For example, a pixel of
            // 0x112233 gives red 0x11, green 0x22 and blue 0x33.
            img.setPixelAt(x, y,
                           juce::Colour(uint8_t((p & image->red_mask) >> 16),
                                        uint8_t((p & image->green_mask) >> 8),
                                        uint8_t(p & image->blue_mask)));
        }
    XDestroyImage(image);
    return img;
}

juce::Image X11HostWindow::screenshot()
{
    if (!display || !win)
        return {};
    // On top, so no other window covers what is read back.
    XRaiseWindow(display, win);
    XSync(display, False);
    XWindowAttributes attrs{};
    XGetWindowAttributes(display, win, &attrs);
    // The image is taken at the window's current size from the server, not from the stored w and
    // h.
    return takeXImage(XGetImage(display, win, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                                AllPlanes, ZPixmap));
}

juce::Colour X11HostWindow::pixel(int x, int y)
{
    // Each call reads back the whole window, so every poll in waitForFill costs a full screenshot.
    // Coordinates beyond the image give JUCE's default colour.
    auto img = screenshot();
    if (!img.isValid() || x >= img.getWidth() || y >= img.getHeight())
        return {};
    return img.getPixelAt(x, y);
}

XErrorCounter::XErrorCounter()
{
    {
        std::lock_guard lock(errorMutex);
        errorCount = 0;
        lastError.clear();
    }
    // The handler in place before this one is kept, so the destructor can put it back.
    previous = XSetErrorHandler(countError);
}

XErrorCounter::~XErrorCounter()
{
    XSetErrorHandler(previous);
}

int XErrorCounter::count() const
{
    std::lock_guard lock(errorMutex);
    return errorCount;
}

std::string XErrorCounter::last() const
{
    std::lock_guard lock(errorMutex);
    return lastError;
}

bool savePng(const juce::Image &image, const std::string &path)
{
    juce::File f(path);
    // The old file is deleted first because juce::FileOutputStream appends to an existing file
    // rather than replacing it.
    f.deleteFile();
    juce::FileOutputStream out(f);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

juce::Image loadPng(const std::string &path)
{
    return juce::ImageFileFormat::loadFrom(juce::File(path));
}

} // namespace kestrivale::drevani::uitest
