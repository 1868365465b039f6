#pragma once

// The editor's only visible child: it holds the face and gives it the whole
// window.

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/engine-messages.h"
#include "ui/drevani-face.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct MainPanel : juce::Component
{
    explicit MainPanel(PluginEditor &editor);
    ~MainPanel() override;

    void resized() override;
    // Hands one report's fourteen delay-line positions on to the face.
    void pushDelayTimes(const float *times);

    std::unique_ptr<DrevaniFace> face;

    // How many reports were handed on and the last one: what the display
    // was last told, for diagnostics. Message thread only.
    int delayReportsHandedOn{0};
    std::array<float, AudioToUIMsg::kDelayLines> lastDelayTimes{};
};

} // namespace kestrivale::drevani::ui
