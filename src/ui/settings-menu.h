#pragma once

// The editor's settings menu: the settings text (clipboard and files), the
// zoom and the height of the delay display. Built afresh from the editor's
// state each time it opens; it keeps nothing after it closes.
//
// Threads: message thread only.

#include <string>

#include "ui/editor-size.h"
#include "ui/menu-model.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

// "N%  (W x H)": the editor's size at N percent, each side rounded half away
// from zero (the editor itself rounds halves to even).
std::string zoomRowText(int percent);
// "n title height(s)", with "  (default)" for 2.
std::string screenSizeRowText(int n);

// Every row's action holds a safe pointer to the editor and does nothing once
// the editor is gone.
MenuModel buildSettingsMenu(PluginEditor &editor);

// Builds the menu and shows it asynchronously as a window of its own at the
// mouse position; it closes with the editor.
void showSettingsMenu(PluginEditor &editor);

} // namespace kestrivale::drevani::ui
