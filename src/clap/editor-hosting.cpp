#include "editor-hosting.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/engine.h"
#include "ui/delay-plate.h"
#include "ui/editor-size.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::clapimpl
{

using ui::PluginEditor;

static_assert(std::is_same_v<Engine::MainToAudioRing, ui::MainToAudioRing> &&
                  std::is_same_v<Engine::AudioToUIRing, ui::AudioToUIRing>,
              "the editor holds the engine's own rings");

EditorHosting::EditorHosting(const clap_plugin_descriptor *descriptor, const clap_host *host)
    : PluginBase(descriptor, host),
      clapJuceShim(std::make_unique<sst::clap_juce_shim::ClapJuceShim>(this, host)),
      onGuiShow([] { return true; })
{
    clapJuceShim->setResizable(true);
}

EditorHosting::~EditorHosting()
{
    closeEditor();
}

void EditorHosting::closeEditor() noexcept
{
    onGuiShow = nullptr;
    clapJuceShim.reset();
    // The delay display's picture belongs to this plug-in instance: free it,
    // so a later instance at the same address starts blank.
    if (engine != nullptr)
        ui::delayplate::releaseDelayPlate(&engine->audioToUI);
    engine = nullptr;
}

bool EditorHosting::guiIsApiSupported(const char *api, bool isFloating) noexcept
{
    return clapJuceShim->guiIsApiSupported(api, isFloating);
}

bool EditorHosting::guiCreate(const char *api, bool isFloating) noexcept
{
    return clapJuceShim->guiCreate(api, isFloating);
}

void EditorHosting::guiDestroy() noexcept
{
    clapJuceShim->guiDestroy();
}

bool EditorHosting::guiSetScale(double scale) noexcept
{
    return clapJuceShim->guiSetScale(scale);
}

bool EditorHosting::guiShow() noexcept
{
    if (!clapJuceShim->guiShow())
        return false;
    return onGuiShow ? onGuiShow() : true;
}

bool EditorHosting::guiGetSize(uint32_t *width, uint32_t *height) noexcept
{
    return clapJuceShim->guiGetSize(width, height);
}

bool EditorHosting::guiCanResize() const noexcept
{
    return clapJuceShim->guiCanResize();
}

bool EditorHosting::guiGetResizeHints(clap_gui_resize_hints *hints) noexcept
{
    if (hints == nullptr)
        return false;
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = PluginEditor::kEditorBaseWidth;
    hints->aspect_ratio_height = PluginEditor::kEditorBaseHeight;
    return true;
}

float EditorHosting::editorZoom() const
{
    auto *e = dynamic_cast<PluginEditor *>(clapJuceShim->getEditor());
    return e ? e->zoomFactor : 1.f;
}

// The zoom that fits a host window of width x height host pixels.
float EditorHosting::zoomForHostSize(uint32_t width, uint32_t height, float currentZoom) const
{
    auto scale = clapJuceShim->peerScale();
    auto toEditor = [scale](uint32_t v) { return static_cast<uint32_t>(std::floor(v / scale)); };
    return ui::zoomToFit(toEditor(width), toEditor(height), currentZoom);
}

bool EditorHosting::guiAdjustSize(uint32_t *width, uint32_t *height) noexcept
{
    if (width == nullptr || height == nullptr)
        return false;
    auto [w, h] = ui::editorSizeFor(zoomForHostSize(*width, *height, editorZoom()));
    auto scale = clapJuceShim->peerScale();
    *width = static_cast<uint32_t>(std::max(1L, std::lround(w * scale)));
    *height = static_cast<uint32_t>(std::max(1L, std::lround(h * scale)));
    return true;
}

bool EditorHosting::guiSetSize(uint32_t width, uint32_t height) noexcept
{
    auto *e = dynamic_cast<PluginEditor *>(clapJuceShim->getEditor());
    if (e == nullptr)
        return clapJuceShim->guiSetSize(width, height);
    // The editor takes the zoom that fits the host's window (the holder
    // follows it); only a size that adjust_size gave is applied as it is.
    auto zoom = zoomForHostSize(width, height, e->zoomFactor);
    followingHostSize = true;
    if (zoom != e->zoomFactor)
        e->setZoomFactor(zoom);
    auto [w, h] = ui::editorSizeFor(e->zoomFactor);
    e->setSize(w, h);
    followingHostSize = false;
    uint32_t shownW = 0, shownH = 0;
    return clapJuceShim->guiGetSize(&shownW, &shownH) && shownW == width && shownH == height;
}

bool EditorHosting::guiSetParent(const clap_window *window) noexcept
{
    return clapJuceShim->guiSetParent(window);
}

void EditorHosting::onTimer(clap_id timerId) noexcept
{
    // The editor's timer is the main thread's regular visit: while no audio
    // runs, the audio side's work for the editor (its edits, its refresh) is
    // done here, so the editor and the host's queries see the values.
    if (engine != nullptr)
        engine->catchUpIfAudioSideStalls(isActive());
    clapJuceShim->onTimer(timerId);
}

void EditorHosting::onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept
{
    clapJuceShim->onPosixFd(fd, flags);
}

std::unique_ptr<juce::Component> EditorHosting::createEditor()
{
    auto editor =
        std::make_unique<PluginEditor>(engine->audioToUI, engine->mainToAudio, _host.host());
    juce::Component::SafePointer<PluginEditor> weak(editor.get());

    editor->onZoomChanged = [this, weak](float)
    {
        if (weak != nullptr)
            hostResize();
    };
    // The handler of an earlier editor is dropped here.
    onGuiShow = [weak]()
    {
        if (auto *e = weak.getComponent())
        {
            auto [w, h] = ui::editorSizeFor(e->zoomFactor);
            e->setSize(w, h);
        }
        return true;
    };
    editor->repaint();
    return editor;
}

void EditorHosting::hostResize()
{
    const auto &host = _host;
    const auto *gui = host.hostGui();
    if (gui == nullptr)
        return;
    if (!gui->resize_hints_changed || !gui->request_resize || !gui->request_show ||
        !gui->request_hide || !gui->closed)
    {
        host.log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_gui is partially implemented");
        return;
    }
    // The host's own set_size changed the zoom: it knows the size already.
    if (followingHostSize || !clapJuceShim->isEditorAttached())
        return;
    // The holder follows the editor's size; the host works in its window's
    // physical pixels, which the shim reports.
    uint32_t w = 0, h = 0;
    if (!clapJuceShim->guiGetSize(&w, &h))
        return;
    clapJuceShim->guiSetSize(w, h);
    host.ensureMainThread("gui.request_resize");
    gui->request_resize(host.host(), w, h);
}

bool EditorHosting::registerOrUnregisterTimer(clap_id &timerId, int periodMs, bool registerTimer)
{
    const auto &host = _host;
    const auto *timers = host.hostTimerSupport();
    if (timers == nullptr)
        return false;
    if (!timers->register_timer || !timers->unregister_timer)
    {
        host.log(CLAP_LOG_HOST_MISBEHAVING, "clap_timer_support is partially implemented");
        return false;
    }
    if (registerTimer)
    {
        host.ensureMainThread("timer_support.register_timer");
        timers->register_timer(host.host(), static_cast<uint32_t>(periodMs), &timerId);
    }
    else
    {
        host.ensureMainThread("timer_support.unregister_timer");
        timers->unregister_timer(host.host(), timerId);
    }
    return true;
}

} // namespace kestrivale::drevani::clapimpl
