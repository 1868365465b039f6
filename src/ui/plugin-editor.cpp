#include "ui/plugin-editor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sst/jucegui/style/StyleSheet.h"
#include "sst/plugininfra/paths.h"

#include "engine/log.h"
#include "ui/editor-size.h"
#include "ui/host-param-entries.h"
#include "ui/palette.h"
#include "ui/param-context-menu.h"
#include "ui/settings-files.h"
#include "ui/settings-menu.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani
{
int32_t debugLevel{0};
} // namespace kestrivale::drevani

namespace kestrivale::drevani::ui
{

namespace
{
using sst::jucegui::style::StyleSheet;

constexpr const char *kVendor = "Kestrivale";
constexpr const char *kProduct = "DrevaniReverb";

// A screen size out of range, from the file or from a caller, is pulled in
// rather than refused: the face can always lay out one to five title heights.
int clampScreenSize(int n)
{
    return std::clamp(n, PluginEditor::kMinScreenSize, PluginEditor::kMaxScreenSize);
}

// The name buffer is 256 bytes: clear it whole, keep at most 255 bytes.
void copyName(char (&dest)[256], const char *src)
{
    std::memset(dest, 0, sizeof(dest));
    if (src != nullptr)
        std::memcpy(dest, src, strnlen(src, sizeof(dest) - 1));
}
} // namespace

void IdleTimer::timerCallback()
{
    // The timer is destroyed first when the editor goes, so a tick never
    // reaches a half-destroyed editor.
    editor->idle();
}

// Errors of the user-defaults store (a file of another version, a folder or
// file that cannot be written) go to the log as one line: the editor shows
// no dialog for them, since a window popping up inside a host's session for
// a lost zoom setting would be worse than the loss. The title comes last so
// the line reads as the problem first.
void reportDefaultsError(const std::string &message, const std::string &title)
{
    logLine("[ERROR]", message, " ", title);
}

PluginEditor::PluginEditor(AudioToUIRing &a2u, MainToAudioRing &m2a, const clap_host *host)
    : sst::jucegui::components::WindowPanel(true), audioToUI(a2u), mainToAudio(m2a), clapHost(host)
{
    setTitle("Drevani Reverb");
    setAccessible(true);

    StyleSheet::initializeStyleSheets([] {});
    setStyle(StyleSheet::getBuiltInStyleSheet(StyleSheet::DARK));

    mainPanel = std::make_unique<MainPanel>(*this);
    addAndMakeVisible(*mainPanel);

    queue(MainToAudioMsg::kFullRefresh);
    requestParamsFlush();

    idleTimer = std::make_unique<IdleTimer>(*this);
    idleTimer->startTimer(kIdlePeriodMs);

    toolTip = std::make_unique<sst::jucegui::components::ToolTip>();
    addChildComponent(*toolTip);

    std::filesystem::path folder;
    try
    {
        folder = sst::plugininfra::paths::bestDocumentsVendorFolderPathFor(kVendor, kProduct);
    }
    catch (const std::exception &e)
    {
        // No home folder: the store then finds no file and every write fails
        // with its own report; the editor still opens with the defaults.
        reportDefaultsError(e.what(), "UserDefaults");
    }
    defaultsProvider =
        std::make_unique<DefaultsProvider>(folder, kProduct, defaultName, reportDefaultsError);

    setSkinFromDefaults();

    lookAndFeelManager = std::make_unique<sst::jucegui::style::LookAndFeelManager>(this);
    lookAndFeelManager->lnf->setStyle(style());

    queue(MainToAudioMsg::kEditorOpen, 1);
    queue(MainToAudioMsg::kFullRefresh);
    requestParamsFlush();

    // A hand-edited file may hold any percentage; 0 or a negative one would
    // give an empty window, a huge one a window no screen can show, so the
    // stored zoom gets the same range as setZoomFactor.
    auto storedZoom = defaultsProvider->getUserDefaultValue(Defaults::zoomLevel, 100, true);
    zoomFactor = clampZoom(static_cast<float>(storedZoom) * 0.01f);
    screenSize =
        clampScreenSize(defaultsProvider->getUserDefaultValue(Defaults::screenSize, 2, true));

    applySizeFromZoom();
}

PluginEditor::~PluginEditor()
{
    // First, while every part of the editor is whole: closing a menu ends
    // its modal state, which sends the components under the pointer their
    // mouse exits.
    menus.closeAll();
    idleTimer.reset();
    onZoomChanged = nullptr;
    fileChooser.reset();
    paramCallbacks.clear();
    queue(MainToAudioMsg::kEditorOpen, 0);
    mainPanel.reset();
    setLookAndFeel(nullptr);
}

void PluginEditor::queue(uint32_t type, uint32_t paramId, float value)
{
    sendMainToAudio(mainToAudio, type, paramId, value);
}

void PluginEditor::applySizeFromZoom()
{
    setTransform(juce::AffineTransform());
    auto [w, h] = editorSizeFor(zoomFactor);
    setSize(w, h);
}

void PluginEditor::paint(juce::Graphics &g)
{
    g.fillAll(kModuleFill);
}

bool PluginEditor::keyPressed(const juce::KeyPress &)
{
    return false;
}

void PluginEditor::resized()
{
    if (mainPanel)
        mainPanel->setBounds(getLocalBounds());
}

void PluginEditor::onStyleChanged()
{
    if (lookAndFeelManager)
        lookAndFeelManager->lnf->setStyle(style());
}

void PluginEditor::idle()
{
    std::array<float, AudioToUIMsg::kDelayLines> delayTimes{};
    bool haveDelayTimes{false};

    while (auto msg = audioToUI.pop())
    {
        switch (msg->type)
        {
        case AudioToUIMsg::kParamValue:
            setAndSendParamValue(msg->paramId, msg->value, false, true);
            break;
        case AudioToUIMsg::kPatchName:
            copyName(patch.name, msg->text);
            break;
        case AudioToUIMsg::kChangedFlag:
            patch.dirty = msg->paramId != 0;
            break;
        case AudioToUIMsg::kParamsChanged:
            if (!clapParams && clapHost && clapHost->get_extension)
                clapParams = static_cast<const clap_host_params *>(
                    clapHost->get_extension(clapHost, CLAP_EXT_PARAMS));
            if (clapParams)
            {
                if (clapParams->rescan)
                    clapParams->rescan(clapHost, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
                if (clapParams->request_flush)
                    clapParams->request_flush(clapHost);
            }
            break;
        case AudioToUIMsg::kSampleRate:
            repaint();
            break;
        case AudioToUIMsg::kDelayTimes:
            std::copy(std::begin(msg->delayTimes), std::end(msg->delayTimes), delayTimes.begin());
            haveDelayTimes = true;
            break;
        default:
            logLine("Ignored patch message ", static_cast<uint32_t>(msg->type));
            break;
        }
    }

    if (haveDelayTimes && mainPanel && isShowing())
        mainPanel->pushDelayTimes(delayTimes.data());
}

void PluginEditor::setAndSendParamValue(uint32_t paramId, float value, bool send, bool gesture)
{
    // Only the eleven ids ever come here; anything else is dropped whole so
    // nothing is written through a missing entry or sent for it.
    auto it = patch.paramMap.find(paramId);
    if (it == patch.paramMap.end())
        return;
    // Made whole here as the engine makes it, so a stepped parameter shows
    // and sends the number the host will be given.
    value = it->second->meta.steppedValue(value);
    it->second->value = value;

    if (auto cb = paramCallbacks.find(paramId); cb != paramCallbacks.end() && cb->second)
        cb->second();

    if (!send)
        return;
    if (gesture)
        queue(MainToAudioMsg::kBeginGesture, paramId);
    queue(MainToAudioMsg::kSetValue, paramId, value);
    if (gesture)
        queue(MainToAudioMsg::kEndGesture, paramId);
    requestParamsFlush();
}

void PluginEditor::requestParamsFlush()
{
    if (!clapParams && clapHost && clapHost->get_extension)
        clapParams = static_cast<const clap_host_params *>(
            clapHost->get_extension(clapHost, CLAP_EXT_PARAMS));
    if (clapParams && clapParams->request_flush)
        clapParams->request_flush(clapHost);
}

void PluginEditor::setZoomFactor(float zoom)
{
    zoomFactor = clampZoom(zoom);
    applySizeFromZoom();
    defaultsProvider->updateUserDefaultValue(Defaults::zoomLevel,
                                             roundHalfEven(zoomFactor * 100.f));
    if (onZoomChanged)
        onZoomChanged(zoomFactor);
}

void PluginEditor::setScreenSize(int n)
{
    screenSize = clampScreenSize(n);
    defaultsProvider->updateUserDefaultValue(Defaults::screenSize, screenSize);
    if (mainPanel && mainPanel->face)
        mainPanel->face->resized();
}

void PluginEditor::setSkinFromDefaults()
{
    auto light = defaultsProvider->getUserDefaultValue(Defaults::useLightSkin, 0, true);
    setStyle(StyleSheet::getBuiltInStyleSheet(light != 0 ? StyleSheet::LIGHT : StyleSheet::DARK));
}

void PluginEditor::updateTooltip(sst::jucegui::data::Continuous *data)
{
    if (!data || !toolTip)
        return;
    toolTip->setTooltipTitleAndData(data->getLabel(), {data->getValueAsString()});
    toolTip->resetSizeFromData();
}

void PluginEditor::updateTooltip(sst::jucegui::data::Discrete *data)
{
    if (!data || !toolTip)
        return;
    toolTip->setTooltipTitleAndData(data->getLabel(), {data->getValueAsString()});
    toolTip->resetSizeFromData();
}

void PluginEditor::showTooltipOn(juce::Component *c)
{
    if (!c || !toolTip)
        return;
    int x = 0, y = 0;
    for (auto *p = c; p != nullptr && p != this; p = p->getParentComponent())
    {
        x += p->getX();
        y += p->getY();
    }
    y += c->getHeight();
    toolTip->resetSizeFromData();
    // 40 px keeps the box clear of the window's bottom edge.
    if (y + toolTip->getHeight() > getHeight() - 40)
        y = c->getY() - toolTip->getHeight() - 3;
    if (x + toolTip->getWidth() > getWidth())
        x = c->getRight() - toolTip->getWidth() - 3;
    toolTip->setTopLeftPosition(x, y);
    toolTip->setVisible(true);
}

void PluginEditor::hideTooltip()
{
    if (toolTip)
        toolTip->setVisible(false);
}

void PluginEditor::postPatchChange(const std::string &name)
{
    copyName(patch.name, name.c_str());
    for (auto &[id, cb] : paramCallbacks)
        if (cb)
            cb();
    repaint();
}

void PluginEditor::sneakyStartupGrabFrom(Patch &other)
{
    for (auto *p : other.params)
    {
        auto it = patch.paramMap.find(p->meta.id);
        if (it != patch.paramMap.end())
            it->second->value = p->value.load();
    }
    copyName(patch.name, other.name);
    postPatchChange(std::string(patch.name));
}

bool PluginEditor::toggleDebug()
{
    // There is no console window to open on this platform.
    debugLevel = debugLevel <= 0 ? 1 : -1;
    logLine("Started debug session");
    logLine("If you are on windows and you close this window it may end your entire session");
    return debugLevel > 0;
}

// The menus and the settings text live in their own units; these members are
// the editor's face towards them.
void PluginEditor::showUiSizeMenu()
{
    showSettingsMenu(*this);
}
juce::String PluginEditor::jsonPresetFromPatch() const
{
    return settingsTextOf(*this);
}
bool PluginEditor::applyJsonPreset(const juce::String &text)
{
    return applySettingsText(*this, text);
}
void PluginEditor::copyJsonPreset()
{
    copySettingsToClipboard(*this);
}
void PluginEditor::pasteJsonPreset()
{
    pasteSettingsFromClipboard(*this);
}
void PluginEditor::saveJsonPreset()
{
    saveSettingsWithChooser(*this);
}
void PluginEditor::loadJsonPreset()
{
    loadSettingsWithChooser(*this);
}

void PluginEditor::popupMenuForContinuous(sst::jucegui::components::ContinuousParamEditor *widget)
{
    showParamContextMenu(*this, widget, clapHostParamEntries());
}

} // namespace kestrivale::drevani::ui
