#pragma once

// The editor that a plug-in built into this process shows: the one child of
// the component that sits in the host's window. Null when none is open.
// hostedEditorOf finds the one of a given host among several.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/plugin-editor.h"

namespace kestrivale::drevani::uitest
{
inline ui::PluginEditor *hostedEditorOf(const clap_host *host)
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto *holder = desktop.getComponent(i); holder && holder->getNumChildComponents() > 0)
            if (auto *e = dynamic_cast<ui::PluginEditor *>(holder->getChildComponent(0)))
                if (host == nullptr || e->clapHost == host)
                    return e;
    return nullptr;
}

inline ui::PluginEditor *hostedEditor()
{
    return hostedEditorOf(nullptr);
}
} // namespace kestrivale::drevani::uitest
