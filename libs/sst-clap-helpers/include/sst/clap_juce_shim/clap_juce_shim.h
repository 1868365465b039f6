#pragma once

/*
 * ClapJuceShim carries out a plug-in's CLAP GUI extension ("clap.gui") on
 * JUCE. The plug-in forwards its gui* calls here and, on Linux, the host's
 * timer and file-descriptor callbacks (onTimer, onPosixFd), and supplies the
 * editor component through EditorProvider.
 *
 * Linux: the host gives an X11 window. The shim offers the "x11" API only (no
 * floating windows) and embeds its holder component, which owns the editor,
 * into the host's window on guiSetParent. It starts no thread: JUCE's event
 * handling runs on the host's main thread, driven by the host's posix-fd
 * callbacks (JUCE's descriptors, registered for reading only) and a periodic
 * host timer that catches events already buffered by Xlib. JUCE itself is
 * initialised while at least one editor exists in the process and shut down
 * with the last one. After guiDestroy no timer or descriptor of that editor
 * stays registered with the host.
 *
 * Threads: every call comes on the host's main thread, which becomes JUCE's
 * message thread for the call.
 */

#include <cstdint>
#include <memory>
#include <set>

#include <clap/clap.h>
#include <clap/ext/gui.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/ext/timer-support.h>

namespace juce
{
class Component;
class ScopedJuceInitialiser_GUI;
} // namespace juce

namespace sst::clap_juce_shim
{

struct EditorProvider
{
    virtual ~EditorProvider() = default;
    // A fresh editor each time the host creates the GUI; the shim owns it.
    virtual std::unique_ptr<juce::Component> createEditor() = 0;
    // Part of the provider's interface; this shim reaches the host's timer
    // support itself and never calls it.
    virtual bool registerOrUnregisterTimer(clap_id &timerId, int periodMs, bool registerTimer) = 0;
};

class ClapJuceShim
{
  public:
    // The size reported before any editor exists: a size no host would pick
    // by itself, so a caller that ignores the false result still shows
    // something.
    static constexpr uint32_t kNoEditorWidth = 1000;
    static constexpr uint32_t kNoEditorHeight = 800;
    // The host timer's period: one display frame at 60 Hz.
    static constexpr uint32_t kTimerPeriodMs = 16;

    ClapJuceShim(EditorProvider *provider, const clap_host *host);
    ~ClapJuceShim();
    ClapJuceShim(const ClapJuceShim &) = delete;
    ClapJuceShim &operator=(const ClapJuceShim &) = delete;

    void setResizable(bool r) { resizable = r; }
    bool isResizable() const { return resizable; }

    bool guiIsApiSupported(const char *api, bool isFloating) const;
    bool guiGetPreferredApi(const char **api, bool *isFloating) const;
    bool guiCreate(const char *api, bool isFloating);
    void guiDestroy();
    bool guiSetParent(const clap_window *window);
    bool guiSetScale(double scale);
    bool guiGetSize(uint32_t *width, uint32_t *height);
    bool guiSetSize(uint32_t width, uint32_t height);
    bool guiCanResize() const { return resizable; }
    bool guiAdjustSize(uint32_t *width, uint32_t *height) const;
    bool guiShow();
    bool guiHide();

    bool isEditorAttached() const;
    juce::Component *getEditor() const;
    // Host (physical) pixels per editor pixel: JUCE's scale of the window
    // the editor is in, 1 while it is in none.
    double peerScale() const;

    // The host's callbacks; ignored unless they belong to this shim's editor.
    void onTimer(clap_id timerId);
    void onPosixFd(int fd, clap_posix_fd_flags_t flags);

  private:
    struct Holder;
    struct FdListener;

    // Brings the host's descriptor registrations in line with JUCE's.
    void syncFds();

    bool hostSupportsEventLoop();
    void detachFromParent();

    EditorProvider *provider;
    const clap_host *host;
    const clap_host_timer_support *hostTimer{nullptr};
    const clap_host_posix_fd_support *hostFd{nullptr};

    // Members below are for the main thread only.
    bool resizable{false};
    double hostScale{1.0};
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    std::unique_ptr<Holder> holder;
    std::unique_ptr<FdListener> fdListener;
    bool attached{false};
    unsigned long parentWindow{0};
    clap_id timerId{CLAP_INVALID_ID};
    bool timerRegistered{false};
    std::set<int> registeredFds;
};

} // namespace sst::clap_juce_shim
