#pragma once

// Everything the editor window shows: the title bar, the delay display and
// one slider per parameter in id order, stacked by face-layout's numbers.
// Threads: message thread only.

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/delay-display.h"
#include "ui/param-slider.h"
#include "ui/title-bar.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct DrevaniFace : juce::Component
{
    explicit DrevaniFace(PluginEditor &editor);
    // Sliders go last to first, then the display, then the title bar.
    ~DrevaniFace() override;

    void paint(juce::Graphics &g) override;
    // Also called by the editor when the screen size changes.
    void resized() override;

    // Fourteen delay-line positions of one report, for the delay display.
    void pushDelayTimes(const float *times);

    PluginEditor &editor;
    DrevaniTitleBar titleBar;
    DrevaniWaterfall waterfall;
    std::vector<std::unique_ptr<DrevaniSlider>> sliders;
};

} // namespace kestrivale::drevani::ui
