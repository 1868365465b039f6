#pragma once

// The plug-in's window and the hub of the editor. It keeps its own Patch in
// step with the audio side: a 16 ms timer drains the audio-to-UI ring into
// it, and every edit is stored there, queued on the main-to-audio ring and
// followed by a host flush request. Reports are never sent back.
//
// Threads: everything here runs on the host's main thread, which is JUCE's
// message thread. The editor is the only consumer of audioToUI and one of
// the main-thread producers of mainToAudio.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <clap/ext/params.h>
#include <clap/host.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/cpputils/ring_buffer.h"
#include "sst/jucegui/components/ContinuousParamEditor.h"
#include "sst/jucegui/components/ToolTip.h"
#include "sst/jucegui/components/WindowPanel.h"
#include "sst/jucegui/data/Continuous.h"
#include "sst/jucegui/data/Discrete.h"
#include "sst/jucegui/style/LookAndFeelManager.h"
#include "sst/plugininfra/defaults.h"

#include "engine/engine-messages.h"
#include "engine/patch.h"
#include "ui/editor-menus.h"
#include "ui/main-panel.h"
#include "ui/ui-defaults.h"

namespace kestrivale::drevani
{
// Only toggleDebug uses it.
extern int32_t debugLevel;
} // namespace kestrivale::drevani

namespace kestrivale::drevani::ui
{

// The engine's rings, as the editor holds them.
using MainToAudioRing = kestrivale::drevani::MainToAudioRing;
using AudioToUIRing = kestrivale::drevani::AudioToUIRing;
using DefaultsProvider = sst::plugininfra::defaults::Provider<Defaults, nKeys>;

struct PluginEditor;

struct IdleTimer : juce::Timer
{
    explicit IdleTimer(PluginEditor &e) : editor(&e) {}
    ~IdleTimer() override { stopTimer(); }
    void timerCallback() override;

    PluginEditor *editor;
};

struct PluginEditor : sst::jucegui::components::WindowPanel
{
    static constexpr int kEditorBaseWidth = 234;
    static constexpr int kEditorBaseHeight = 516;
    // The drain period: about 60 Hz, one display frame.
    static constexpr int kIdlePeriodMs = 16;
    static constexpr int kMinScreenSize = 1;
    static constexpr int kMaxScreenSize = 5;

    PluginEditor(AudioToUIRing &audioToUI, MainToAudioRing &mainToAudio, const clap_host *host);
    ~PluginEditor() override;

    void visibilityChanged() override {}
    void parentHierarchyChanged() override {}
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void resized() override;
    void onStyleChanged() override;

    // Drains audioToUI completely and applies every report to `patch`.
    void idle();
    void setAndSendParamValue(uint32_t paramId, float value, bool send, bool gesture);
    void requestParamsFlush();
    // Clamped to 0.5 .. 3.0; resizes, stores the user default, tells onZoomChanged.
    void setZoomFactor(float zoom);
    // Clamped to 1 .. 5; stores the user default and lays the face out again.
    void setScreenSize(int n);
    void setSkinFromDefaults();

    void updateTooltip(sst::jucegui::data::Continuous *data);
    void updateTooltip(sst::jucegui::data::Discrete *data);
    void showTooltipOn(juce::Component *c);
    void hideTooltip();
    void postPatchChange(const std::string &name);
    void sneakyStartupGrabFrom(Patch &other);
    bool toggleDebug();

    // The settings menu, the settings text and the parameter context menu.
    void showUiSizeMenu();
    juce::String jsonPresetFromPatch() const;
    bool applyJsonPreset(const juce::String &text);
    void copyJsonPreset();
    void pasteJsonPreset();
    void saveJsonPreset();
    void loadJsonPreset();
    void popupMenuForContinuous(sst::jucegui::components::ContinuousParamEditor *widget);

    Patch patch;
    AudioToUIRing &audioToUI;
    MainToAudioRing &mainToAudio;
    const clap_host *clapHost;
    std::unique_ptr<sst::jucegui::style::LookAndFeelManager> lookAndFeelManager;
    std::unique_ptr<IdleTimer> idleTimer;
    std::unique_ptr<MainPanel> mainPanel;
    std::unique_ptr<DefaultsProvider> defaultsProvider;
    std::unique_ptr<sst::jucegui::components::ToolTip> toolTip;
    std::unordered_map<uint32_t, std::function<void()>> paramCallbacks;
    std::unique_ptr<juce::FileChooser> fileChooser;
    float zoomFactor{1.0f};
    int32_t screenSize{2};
    std::function<void(float)> onZoomChanged;
    const clap_host_params *clapParams{nullptr};
    // The popup menus this editor opened; they close when it goes.
    EditorMenus menus;

  private:
    void queue(uint32_t type, uint32_t paramId = 0, float value = 0.f);
    void applySizeFromZoom();
};

// The user-defaults error reporter: one log line per report.
void reportDefaultsError(const std::string &message, const std::string &title);

} // namespace kestrivale::drevani::ui
