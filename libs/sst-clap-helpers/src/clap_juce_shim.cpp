// The X11 declarations of JUCE's window system are needed to trap X errors
// on JUCE's own display connection while a window is taken down.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "sst/clap_juce_shim/clap_juce_shim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sst::clap_juce_shim
{

namespace
{
// X errors raised while our window goes away: the host may already have
// destroyed its parent (and with it our window), so JUCE's XDestroyWindow
// fails with BadWindow. Those errors are expected and swallowed here, so
// none reaches the host's or Xlib's default handler.
int swallowXError(::Display *, XErrorEvent *)
{
    return 0;
}

class ScopedXErrorTrap
{
  public:
    ScopedXErrorTrap()
    {
        if (auto *xws = juce::XWindowSystem::getInstanceWithoutCreating())
            display = xws->getDisplay();
        if (display != nullptr)
        {
            XSync(display, False);
            previous = XSetErrorHandler(swallowXError);
        }
    }
    ~ScopedXErrorTrap()
    {
        if (display != nullptr)
        {
            // Errors come back asynchronously: sync so every error of the
            // trapped requests arrives while the trap is still in place.
            XSync(display, False);
            XSetErrorHandler(previous);
        }
    }
    ScopedXErrorTrap(const ScopedXErrorTrap &) = delete;
    ScopedXErrorTrap &operator=(const ScopedXErrorTrap &) = delete;

  private:
    ::Display *display{nullptr};
    XErrorHandler previous{nullptr};
};

// JUCE installs an X error handler only in stand-alone applications. In a
// plug-in its own harmless errors (atoms a window manager would have made,
// missing on a bare X server) would reach the host's handler or Xlib's
// default one, which ends the process. While any editor exists, this
// handler swallows errors on JUCE's display connection and passes errors on
// every other connection to the handler that was there before.
class XErrorGuard
{
  public:
    static void acquire()
    {
        if (users++ == 0)
            previous = XSetErrorHandler(&XErrorGuard::handle);
    }
    static void release()
    {
        if (users == 0 || --users != 0)
            return;
        auto current = XSetErrorHandler(previous);
        // Someone installed a handler after ours and may pass errors on to
        // it: leave theirs in place, and ours behind it.
        if (current != &XErrorGuard::handle)
            XSetErrorHandler(current);
        else
            previous = nullptr;
    }

  private:
    static int handle(::Display *d, XErrorEvent *e)
    {
        if (auto *xws = juce::XWindowSystem::getInstanceWithoutCreating();
            xws && xws->getDisplay() == d)
            return 0;
        return previous ? previous(d, e) : 0;
    }

    static inline int users{0};
    static inline XErrorHandler previous{nullptr};
};

// JUCE keeps the mouse buttons it believes held in one static that outlives
// its message manager and desktop, and clears a button only when the
// button's release reaches one of its windows. When a window goes away
// mid-press the release never comes: a later editor would take plain
// pointer motion for a drag, and another open editor would miss the next
// press, since to JUCE the button never came up.
void forgetHeldMouseButtons()
{
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}

// True when a press is in progress on `root` or a component inside it.
bool pressHeldOn(juce::Component &root)
{
    if (!juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return false;
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumDraggingMouseSources(); ++i)
        if (auto *source = desktop.getDraggingMouseSource(i))
            if (auto *c = source->getComponentUnderMouse(); c == &root || root.isParentOf(c))
                return true;
    return false;
}

void becomeMessageThread()
{
    // Hosts may run their main thread's work on more than one OS thread over
    // a session; JUCE checks its message thread on every component call.
    if (auto *mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->setCurrentThreadAsMessageThread();
}
} // namespace

// Owns the editor and is the component that goes into the host's window. It
// follows the editor's size, so a zoom change resizes the embedded window.
struct ClapJuceShim::Holder : juce::Component
{
    Holder() { setOpaque(true); }
    ~Holder() override
    {
        if (editor)
            removeChildComponent(editor.get());
        editor.reset();
    }

    void setEditor(std::unique_ptr<juce::Component> e)
    {
        editor = std::move(e);
        if (!editor)
            return;
        addAndMakeVisible(*editor);
        editor->setTopLeftPosition(0, 0);
        setSize(std::max(1, editor->getWidth()), std::max(1, editor->getHeight()));
    }

    void childBoundsChanged(juce::Component *child) override
    {
        if (child == editor.get() && editor)
            setSize(std::max(1, editor->getWidth()), std::max(1, editor->getHeight()));
    }

    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::black); }

    std::unique_ptr<juce::Component> editor;
};

// JUCE tells of descriptors that appear or go while an editor exists (the
// X display connection opens with the first window).
struct ClapJuceShim::FdListener : juce::LinuxEventLoopInternal::Listener
{
    explicit FdListener(ClapJuceShim &s) : shim(s) {}
    void fdCallbacksChanged() override { shim.syncFds(); }
    ClapJuceShim &shim;
};

ClapJuceShim::ClapJuceShim(EditorProvider *p, const clap_host *h) : provider(p), host(h) {}

ClapJuceShim::~ClapJuceShim()
{
    guiDestroy();
}

bool ClapJuceShim::hostSupportsEventLoop()
{
    // Asked when the GUI is created, never earlier: a host may not be asked
    // anything before the plug-in's init.
    if (!hostTimer && !hostFd && host && host->get_extension)
    {
        hostTimer = static_cast<const clap_host_timer_support *>(
            host->get_extension(host, CLAP_EXT_TIMER_SUPPORT));
        hostFd = static_cast<const clap_host_posix_fd_support *>(
            host->get_extension(host, CLAP_EXT_POSIX_FD_SUPPORT));
    }
    return hostTimer && hostTimer->register_timer && hostTimer->unregister_timer && hostFd &&
           hostFd->register_fd && hostFd->modify_fd && hostFd->unregister_fd;
}

bool ClapJuceShim::guiIsApiSupported(const char *api, bool isFloating) const
{
    // Offered to every host, with or without extensions: plug-in scanners ask
    // this before anything else to decide whether there is an editor at all.
    return api != nullptr && !isFloating && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool ClapJuceShim::guiGetPreferredApi(const char **api, bool *isFloating) const
{
    if (api)
        *api = CLAP_WINDOW_API_X11;
    if (isFloating)
        *isFloating = false;
    return true;
}

bool ClapJuceShim::guiCreate(const char *api, bool isFloating)
{
    if (!guiIsApiSupported(api, isFloating) || holder || provider == nullptr)
        return false;
    // Without both host extensions JUCE's events would never be handled: a
    // window that never paints or answers is worse than none.
    if (!hostSupportsEventLoop())
        return false;

    // JUCE comes up fresh only when no editor exists: no window of its own
    // can hold a press then, whatever a window of an earlier session saw.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        forgetHeldMouseButtons();
    juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    XErrorGuard::acquire();
    becomeMessageThread();

    fdListener = std::make_unique<FdListener>(*this);
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*fdListener);
    syncFds();

    clap_id id{CLAP_INVALID_ID};
    if (hostTimer->register_timer(host, kTimerPeriodMs, &id))
    {
        timerId = id;
        timerRegistered = true;
    }

    // Nothing may throw back into the host: a failed build is a refused create.
    try
    {
        holder = std::make_unique<Holder>();
        holder->setEditor(provider->createEditor());
    }
    catch (...)
    {
        holder.reset();
    }
    if (!holder || !holder->editor)
    {
        guiDestroy();
        return false;
    }
    return true;
}

void ClapJuceShim::detachFromParent()
{
    if (!holder || !holder->isOnDesktop())
    {
        attached = false;
        return;
    }
    // A press on our window ends with it: its release goes elsewhere or nowhere.
    if (pressHeldOn(*holder))
        forgetHeldMouseButtons();
    ScopedXErrorTrap trap;
    holder->removeFromDesktop();
    attached = false;
    parentWindow = 0;
}

void ClapJuceShim::guiDestroy()
{
    if (!juceInit)
        return;
    becomeMessageThread();

    if (timerRegistered && hostTimer && hostTimer->unregister_timer)
        hostTimer->unregister_timer(host, timerId);
    timerRegistered = false;
    timerId = CLAP_INVALID_ID;

    if (fdListener)
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*fdListener);
    fdListener.reset();
    if (hostFd && hostFd->unregister_fd)
        for (auto fd : registeredFds)
            hostFd->unregister_fd(host, fd);
    registeredFds.clear();

    detachFromParent();
    holder.reset();
    // JUCE closes its display with the last editor: the guard stays until
    // every error of that connection has come in.
    juceInit.reset();
    XErrorGuard::release();
}

bool ClapJuceShim::guiSetParent(const clap_window *window)
{
    if (!holder || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0 || window->x11 == 0)
        return false;
    becomeMessageThread();

    // Some hosts call this twice without destroy: move to the new parent.
    if (holder->isOnDesktop())
        detachFromParent();

    holder->setVisible(true);
    holder->addToDesktop(0, reinterpret_cast<void *>(static_cast<uintptr_t>(window->x11)));
    attached = holder->isOnDesktop();
    parentWindow = attached ? window->x11 : 0;
    return attached;
}

bool ClapJuceShim::guiSetScale(double scale)
{
    // X11 sizes are physical pixels and JUCE takes the screen's scale from
    // the display itself; the host's figure is kept only for reference.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return false;
    hostScale = scale;
    return true;
}

double ClapJuceShim::peerScale() const
{
    if (holder)
        if (auto *peer = holder->getPeer())
            return peer->getPlatformScaleFactor();
    return 1.0;
}

bool ClapJuceShim::guiGetSize(uint32_t *width, uint32_t *height)
{
    if (width == nullptr || height == nullptr)
        return false;
    if (!holder)
    {
        *width = kNoEditorWidth;
        *height = kNoEditorHeight;
        return false;
    }
    auto s = peerScale();
    *width = static_cast<uint32_t>(std::max(1L, std::lround(holder->getWidth() * s)));
    *height = static_cast<uint32_t>(std::max(1L, std::lround(holder->getHeight() * s)));
    return true;
}

bool ClapJuceShim::guiSetSize(uint32_t width, uint32_t height)
{
    if (!holder)
        return false;
    becomeMessageThread();
    // Bounded so a bogus host size cannot ask X for an impossible window.
    constexpr uint32_t kMaxSide = 16384;
    auto s = peerScale();
    auto w = static_cast<int>(std::lround(std::clamp<uint32_t>(width, 1, kMaxSide) / s));
    auto h = static_cast<int>(std::lround(std::clamp<uint32_t>(height, 1, kMaxSide) / s));
    holder->setSize(std::max(1, w), std::max(1, h));
    return true;
}

bool ClapJuceShim::guiAdjustSize(uint32_t *, uint32_t *) const
{
    return true;
}

bool ClapJuceShim::guiShow()
{
    if (!holder || !holder->editor || !attached)
        return false;
    becomeMessageThread();
    holder->setVisible(true);
    return true;
}

bool ClapJuceShim::guiHide()
{
    if (!holder)
        return false;
    becomeMessageThread();
    holder->setVisible(false);
    return true;
}

bool ClapJuceShim::isEditorAttached() const
{
    return holder && holder->editor && attached;
}

juce::Component *ClapJuceShim::getEditor() const
{
    return holder ? holder->editor.get() : nullptr;
}

void ClapJuceShim::syncFds()
{
    if (!juceInit || !hostFd)
        return;
    auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::vector<int> gone;
    for (auto fd : registeredFds)
        if (std::find(wanted.begin(), wanted.end(), fd) == wanted.end())
            gone.push_back(fd);
    for (auto fd : gone)
    {
        hostFd->unregister_fd(host, fd);
        registeredFds.erase(fd);
    }
    for (auto fd : wanted)
    {
        if (registeredFds.count(fd))
            continue;
        // Reading only: hosts poll level-triggered, and a socket is always
        // writable, so a write registration would fire without end.
        if (hostFd->register_fd(host, fd, CLAP_POSIX_FD_READ))
            registeredFds.insert(fd);
    }
}

void ClapJuceShim::onTimer(clap_id id)
{
    if (!juceInit || !timerRegistered || id != timerId)
        return;
    becomeMessageThread();
    // Xlib may already hold events read off the socket, which then is not
    // readable any more; visiting every descriptor lets JUCE drain them. Each
    // callback returns at once when it has nothing to do.
    for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

void ClapJuceShim::onPosixFd(int fd, clap_posix_fd_flags_t)
{
    if (!juceInit || registeredFds.count(fd) == 0)
        return;
    becomeMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

} // namespace sst::clap_juce_shim
