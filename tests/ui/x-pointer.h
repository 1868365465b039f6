#pragma once

// Real pointer and key input through the X server (the XTEST extension), as
// a user's mouse and keyboard give it: the server delivers the events to
// whatever window lies under the pointer or holds the focus, grabs included,
// so the editor sees exactly what it would see on a desktop.

#include <X11/Xlib.h>

namespace kestrivale::drevani::uitest
{

class XPointer
{
  public:
    XPointer();
    ~XPointer();
    XPointer(const XPointer &) = delete;
    XPointer &operator=(const XPointer &) = delete;

    // False when the server lacks XTEST (the tests then skip).
    bool available() const { return usable; }

    // Screen coordinates. Each call waits until the server has taken the
    // event.
    void moveTo(int x, int y);
    void press(unsigned button = 1);
    void release(unsigned button = 1);
    // Presses and releases the key that gives `keysym` (an X KeySym).
    void tapKey(unsigned long keysym);

  private:
    Display *display{nullptr};
    bool usable{false};
};

// Where a window's top-left pixel lies on the screen.
struct ScreenPoint
{
    int x{0}, y{0};
};
ScreenPoint screenOrigin(unsigned long window);

} // namespace kestrivale::drevani::uitest
