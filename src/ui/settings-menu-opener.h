#pragma once

// The one body shared by the title bar's and the delay display's mouse-up:
// a right-button release or a Ctrl-click release opens the settings menu.
// Threads: message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::ui
{

struct PluginEditor;

// Right button (32) or Ctrl (2); a plain, Shift or (on macOS) Command click
// opens nothing. On Linux JUCE's Command is the Ctrl flag, so a Command
// click opens the menu there too.
inline bool opensSettingsMenu(const juce::ModifierKeys &mods)
{
    return (mods.getRawFlags() & 34) != 0;
}

// Opens the settings menu when the release asks for it and there is an
// editor; true when it did.
bool openSettingsMenuOnRelease(const juce::MouseEvent &e, PluginEditor *editor);

} // namespace kestrivale::drevani::ui
