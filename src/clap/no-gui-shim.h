#pragma once

// The shim of a build without an editor: the plug-in offers no GUI, so hosts
// never see a half-built one. Every GUI call that still arrives is refused.

#include "gui-shim.h"

namespace kestrivale::drevani::clapimpl
{

class NoGuiShim final : public GuiShim
{
  public:
    bool implementsGui() const noexcept override { return false; }
    bool guiIsApiSupported(char const *, bool) noexcept override { return false; }
    bool guiGetPreferredApi(char const **, bool *) noexcept override { return false; }
    bool guiCreate(char const *, bool) noexcept override { return false; }
    void guiDestroy() noexcept override {}
    bool guiSetScale(double) noexcept override { return false; }
    bool guiShow() noexcept override { return false; }
    bool guiHide() noexcept override { return false; }
    bool guiGetSize(uint32_t *, uint32_t *) noexcept override { return false; }
    bool guiCanResize() const noexcept override { return false; }
    bool guiGetResizeHints(clap_gui_resize_hints *) noexcept override { return false; }
    bool guiAdjustSize(uint32_t *, uint32_t *) noexcept override { return false; }
    bool guiSetSize(uint32_t, uint32_t) noexcept override { return false; }
    bool guiSetParent(clap_window const *) noexcept override { return false; }
    bool guiSetTransient(clap_window const *) noexcept override { return false; }
    void guiSuggestTitle(char const *) noexcept override {}
};

} // namespace kestrivale::drevani::clapimpl
