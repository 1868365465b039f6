#pragma once

// A JUCE popup menu read back without showing it: one text per row, sub-menu
// rows followed by their own rows indented by two blanks.
//   "# Title"  section header      "--"  separator
//   "> Label"  sub-menu            "[x] Label"  ticked entry
// A trailing " (off)" marks a greyed-out row.

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::uitest
{

std::vector<std::string> rowsOf(const juce::PopupMenu &menu);

// The first row with this text at any depth, or null.
const juce::PopupMenu::Item *findRow(const juce::PopupMenu &menu, const std::string &text);

} // namespace kestrivale::drevani::uitest
