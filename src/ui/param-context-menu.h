#pragma once

// The context menu of one continuous parameter widget: its label, a row to
// type a value in, "Set to Default" and the host's own entries for the
// parameter. No widget of this editor opens it today (the sliders carry their
// own type-in and reset); it is here for widgets that call it from their
// popup click.
//
// Threads: message thread only.

#include <cstdint>
#include <functional>
#include <optional>

#include <clap/host.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/components/ContinuousParamEditor.h"
#include "ui/menu-model.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct ParamContextMenu
{
    MenuModel rows;
    // The CLAP id the widget carries, if any: the host is asked for its
    // entries for that parameter when the menu is shown.
    std::optional<uint32_t> clapParamId;
};

// Appends the host's context-menu entries for a parameter.
using HostParamEntries =
    std::function<void(juce::PopupMenu &, uint32_t paramId, const clap_host *host)>;

// Nothing for a widget without a value source or a disabled one.
std::optional<ParamContextMenu>
buildParamContextMenu(PluginEditor &editor,
                      sst::jucegui::components::ContinuousParamEditor *widget);

// Builds and shows the menu asynchronously inside the editor's window.
void showParamContextMenu(PluginEditor &editor,
                          sst::jucegui::components::ContinuousParamEditor *widget,
                          const HostParamEntries &hostEntries = {});

} // namespace kestrivale::drevani::ui
