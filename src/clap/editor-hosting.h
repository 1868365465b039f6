#pragma once

// The plug-in's GUI extension with the JUCE editor behind it: the layer of
// the plug-in object that hands the host's gui* calls and event-loop hooks
// to the JUCE shim, builds the editor when the host creates the GUI, and
// ties the editor's size to the host's window (a zoom change asks the host
// to resize; a host size picks the zoom step that fits; each show sizes the
// editor from its zoom).
//
// Threads: every call comes on the host's main thread.

#include <functional>
#include <memory>

#include "sst/clap_juce_shim/clap_juce_shim.h"

#include "plugin-base.h"

namespace kestrivale::drevani
{
struct Engine;
}

namespace kestrivale::drevani::clapimpl
{

class EditorHosting : public PluginBase, public sst::clap_juce_shim::EditorProvider
{
  public:
    EditorHosting(const clap_plugin_descriptor *descriptor, const clap_host *host);
    ~EditorHosting() override;

    std::unique_ptr<juce::Component> createEditor() override;
    bool registerOrUnregisterTimer(clap_id &timerId, int periodMs, bool registerTimer) override;

  protected:
    // The engine whose rings each editor uses; set once, before any GUI call.
    void attachEngine(Engine &e) noexcept { engine = &e; }
    // Destroys an open editor and the instance's delay picture; the plug-in
    // calls it before its engine goes.
    void closeEditor() noexcept;

    bool implementsGui() const noexcept override { return clapJuceShim != nullptr; }
    bool guiIsApiSupported(const char *api, bool isFloating) noexcept override;
    bool guiCreate(const char *api, bool isFloating) noexcept override;
    void guiDestroy() noexcept override;
    bool guiSetScale(double scale) noexcept override;
    bool guiShow() noexcept override;
    bool guiGetSize(uint32_t *width, uint32_t *height) noexcept override;
    bool guiCanResize() const noexcept override;
    bool guiGetResizeHints(clap_gui_resize_hints *hints) noexcept override;
    bool guiAdjustSize(uint32_t *width, uint32_t *height) noexcept override;
    bool guiSetSize(uint32_t width, uint32_t height) noexcept override;
    bool guiSetParent(const clap_window *window) noexcept override;

    // JUCE's event loop runs on the host's timer and descriptor callbacks.
    bool implementsTimerSupport() const noexcept override { return true; }
    void onTimer(clap_id timerId) noexcept override;
    bool implementsPosixFdSupport() const noexcept override { return true; }
    void onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept override;

  private:
    void hostResize();
    // The open editor's zoom, 1 without an editor.
    float editorZoom() const;
    float zoomForHostSize(uint32_t width, uint32_t height, float currentZoom) const;

    Engine *engine{nullptr};
    // Declared before onGuiShow: the handler (and the weak editor reference
    // it holds) goes first, then the shim with any editor still open.
    std::unique_ptr<sst::clap_juce_shim::ClapJuceShim> clapJuceShim;
    // True until the first editor is built; then sizes that editor.
    std::function<bool()> onGuiShow;
    // True while set_size applies the host's size to the editor.
    bool followingHostSize{false};
};

} // namespace kestrivale::drevani::clapimpl
