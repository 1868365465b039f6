#pragma once

// The host's side of an embedded editor under X11: a top-level window on the
// host's own display connection, as a host's plug-in window frame would be,
// with screenshots and a record of every X error raised in the process.

#include <cstdint>
#include <string>

#include <X11/Xlib.h>

#include <juce_graphics/juce_graphics.h>

namespace kestrivale::drevani::uitest
{

// True when an X server can be reached (the window tests skip without one).
bool haveXDisplay();

// The pixels of an image read from the X server (a 24-bit visual), as a JUCE
// image; destroys `image`. Empty for a null image.
juce::Image takeXImage(XImage *image);

class X11HostWindow
{
  public:
    X11HostWindow(int width, int height);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow &) = delete;
    X11HostWindow &operator=(const X11HostWindow &) = delete;

    unsigned long window() const { return win; }
    void resize(int width, int height);
    // Destroys the window now, as a host may before it calls gui.destroy.
    void destroyNow();
    // Waits until the server has handled everything this connection sent.
    void sync();
    // Gives the keyboard focus to the window embedded in this one, as a
    // desktop does when this window becomes the active one.
    void focusEmbedded();

    // The window's pixels as the screen shows them, children included.
    juce::Image screenshot();
    juce::Colour pixel(int x, int y);
    int width() const { return w; }
    int height() const { return h; }

  private:
    Display *display{nullptr};
    Window win{0};
    int w, h;
};

// Counts X errors from any connection of the process while installed, in
// place of Xlib's default handler (which would end the process).
class XErrorCounter
{
  public:
    XErrorCounter();
    ~XErrorCounter();
    int count() const;
    std::string last() const;

  private:
    XErrorHandler previous{nullptr};
};

// Writes the image as PNG; true on success.
bool savePng(const juce::Image &image, const std::string &path);
juce::Image loadPng(const std::string &path);

} // namespace kestrivale::drevani::uitest
