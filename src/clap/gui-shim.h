#pragma once

// The seam between the plug-in and whatever draws its editor. The plug-in
// forwards every operation of the host's GUI extension (and the two event-loop
// hooks a windowing toolkit may need on Linux) to one GuiShim, made by
// makeGuiShim() when the plug-in is built and destroyed before the engine.
//
// Threads: every operation runs on the host's main thread.

#include <cstdint>
#include <memory>

#include <clap/ext/gui.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/id.h>

namespace kestrivale::drevani::clapimpl
{

class DrevaniPlugin;

class GuiShim
{
  public:
    virtual ~GuiShim() = default;

    // False: the plug-in does not offer "clap.gui" at all.
    virtual bool implementsGui() const noexcept = 0;

    virtual bool guiIsApiSupported(char const *api, bool isFloating) noexcept = 0;
    virtual bool guiGetPreferredApi(char const **api, bool *isFloating) noexcept = 0;
    virtual bool guiCreate(char const *api, bool isFloating) noexcept = 0;
    virtual void guiDestroy() noexcept = 0;
    virtual bool guiSetScale(double scale) noexcept = 0;
    virtual bool guiShow() noexcept = 0;
    virtual bool guiHide() noexcept = 0;
    virtual bool guiGetSize(uint32_t *width, uint32_t *height) noexcept = 0;
    virtual bool guiCanResize() const noexcept = 0;
    virtual bool guiGetResizeHints(clap_gui_resize_hints *hints) noexcept = 0;
    virtual bool guiAdjustSize(uint32_t *width, uint32_t *height) noexcept = 0;
    virtual bool guiSetSize(uint32_t width, uint32_t height) noexcept = 0;
    virtual bool guiSetParent(clap_window const *window) noexcept = 0;
    virtual bool guiSetTransient(clap_window const *window) noexcept = 0;
    virtual void guiSuggestTitle(char const *title) noexcept = 0;

    // Host event-loop hooks; false: the plug-in does not offer the extension.
    virtual bool implementsTimerSupport() const noexcept { return false; }
    virtual void onTimer(clap_id timerId) noexcept { (void)timerId; }
    virtual bool implementsPosixFdSupport() const noexcept { return false; }
    virtual void onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept
    {
        (void)fd, (void)flags;
    }
};

// Builds the shim for one plug-in. Called from the plug-in's constructor: the
// plug-in's engine and host proxy exist, but the host may not be asked
// anything before clap_plugin.init(). Never returns null.
std::unique_ptr<GuiShim> makeGuiShim(DrevaniPlugin &plugin);

} // namespace kestrivale::drevani::clapimpl
