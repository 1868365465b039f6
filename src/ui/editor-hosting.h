#pragma once

// The plug-in's GUI extension with the JUCE editor behind it: what the
// plug-in's gui* calls do, how the editor is built when the host creates
// the GUI, and the two handlers that tie the editor's size to the host's
// window (a zoom change asks the host to resize; each show sizes the editor
// from its zoom). The plug-in owns one EditorHosting as its GUI shim.
//
// Threads: every call comes on the host's main thread.

#include <functional>
#include <memory>

#include "sst/clap_juce_shim/clap_juce_shim.h"

#include "clap/gui-shim.h"

namespace kestrivale::drevani::clapimpl
{
class DrevaniPlugin;
}

namespace kestrivale::drevani::ui
{

class EditorHosting final : public clapimpl::GuiShim, public sst::clap_juce_shim::EditorProvider
{
  public:
    explicit EditorHosting(clapimpl::DrevaniPlugin &plugin);
    ~EditorHosting() override;

    bool implementsGui() const noexcept override { return clapJuceShim != nullptr; }
    bool guiIsApiSupported(char const *api, bool isFloating) noexcept override;
    bool guiGetPreferredApi(char const **api, bool *isFloating) noexcept override;
    bool guiCreate(char const *api, bool isFloating) noexcept override;
    void guiDestroy() noexcept override;
    bool guiSetScale(double scale) noexcept override;
    bool guiShow() noexcept override;
    bool guiHide() noexcept override;
    bool guiGetSize(uint32_t *width, uint32_t *height) noexcept override;
    bool guiCanResize() const noexcept override;
    bool guiGetResizeHints(clap_gui_resize_hints *hints) noexcept override;
    bool guiAdjustSize(uint32_t *width, uint32_t *height) noexcept override;
    bool guiSetSize(uint32_t width, uint32_t height) noexcept override;
    bool guiSetParent(clap_window const *window) noexcept override;
    bool guiSetTransient(clap_window const *window) noexcept override;
    void guiSuggestTitle(char const *title) noexcept override;

    // JUCE's event loop runs on the host's timer and descriptor callbacks.
    bool implementsTimerSupport() const noexcept override { return true; }
    void onTimer(clap_id timerId) noexcept override;
    bool implementsPosixFdSupport() const noexcept override { return true; }
    void onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept override;

    std::unique_ptr<juce::Component> createEditor() override;
    bool registerOrUnregisterTimer(clap_id &timerId, int periodMs, bool registerTimer) override;

    sst::clap_juce_shim::ClapJuceShim &shim() { return *clapJuceShim; }

  private:
    void hostResize();
    // The open editor's zoom, 1 without an editor.
    float editorZoom() const;
    float zoomForHostSize(uint32_t width, uint32_t height, float currentZoom) const;

    clapimpl::DrevaniPlugin &plugin;
    // Declared before onGuiShow: the handler (and the weak editor reference
    // it holds) goes first, then the shim with any editor still open.
    std::unique_ptr<sst::clap_juce_shim::ClapJuceShim> clapJuceShim;
    // True until the first editor is built; then sizes that editor.
    std::function<bool()> onGuiShow;
    // True while set_size applies the host's size to the editor.
    bool followingHostSize{false};
};

} // namespace kestrivale::drevani::ui
