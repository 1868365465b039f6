#pragma once

// The strip at the top of the face: the product name, its ink centred, on a
// dark gradient. A right-button or Ctrl-click release opens the settings menu.
// Threads: message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct DrevaniTitleBar : juce::Component
{
    DrevaniTitleBar() = default;
    ~DrevaniTitleBar() override = default;

    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;

    // Set by the face; null opens no menu.
    PluginEditor *editor{nullptr};
};

// The title's font height for a bar: 0.86 of its height (at least 8), made
// smaller in proportion when the text, textWidthAtStart wide in that first
// font, would not fit the bar's width less 12.
float titleFontHeight(float barWidth, float barHeight, float textWidthAtStart);

} // namespace kestrivale::drevani::ui
