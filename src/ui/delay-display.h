#pragma once

// The dark strip under the title bar: where the reverb's fourteen modulated
// delay lines stand, as bars that fade over a few reports. The picture is
// the plug-in instance's plate (delay-plate.h), stretched over the strip.
// A right-button or Ctrl-click release opens the settings menu.
// Threads: message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct DrevaniWaterfall : juce::Component
{
    DrevaniWaterfall() = default;
    ~DrevaniWaterfall() override = default;

    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override { repaint(); }

    // Fourteen positions of one report: fades the plate once, draws the bars
    // and repaints. Nothing without an editor.
    void pushDelayTimes(const float *times);

    // Set by the face; null shows no plate, takes no report, opens no menu.
    PluginEditor *editor{nullptr};
};

} // namespace kestrivale::drevani::ui
