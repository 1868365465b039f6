#include "ui/settings-menu.h"

#include <cmath>

#include "ui/plugin-editor.h"
#include "ui/settings-files.h"
#include "ui/settings-text.h"

namespace kestrivale::drevani::ui
{

namespace
{
using EditorRef = juce::Component::SafePointer<PluginEditor>;

// The row's action runs `op` on the editor while it still exists.
template <typename Op> std::function<void()> onEditor(PluginEditor &editor, Op op)
{
    return [editorRef = EditorRef(&editor), op]
    {
        if (auto *e = editorRef.getComponent())
            op(*e);
    };
}

int roundHalfAway(float v)
{
    return static_cast<int>(std::round(v));
}
} // namespace

std::string zoomRowText(int percent)
{
    auto n = static_cast<float>(percent);
    int w = roundHalfAway(n * static_cast<float>(PluginEditor::kEditorBaseWidth) / 100.f);
    int h = roundHalfAway(n * static_cast<float>(PluginEditor::kEditorBaseHeight) / 100.f);
    return std::to_string(percent) + "%  (" + std::to_string(w) + " x " + std::to_string(h) + ")";
}

std::string screenSizeRowText(int n)
{
    return std::to_string(n) + (n == 1 ? " title height" : " title heights") +
           (n == 2 ? "  (default)" : "");
}

MenuModel buildSettingsMenu(PluginEditor &editor)
{
    MenuModel m;
    m.push_back(menuHeader("Preset"));
    m.push_back(menuItem("Copy settings", false, onEditor(editor, copySettingsToClipboard)));
    m.push_back(menuItem("Paste settings", false, onEditor(editor, pasteSettingsFromClipboard)));
    m.push_back(menuItem("Load settings...", false, onEditor(editor, loadSettingsWithChooser)));
    m.push_back(menuItem("Save settings...", false, onEditor(editor, saveSettingsWithChooser)));
    m.push_back(menuSeparator());

    m.push_back(menuHeader("UI Size"));
    // Ticks tolerate the small differences a stored percentage leaves
    // (zoom 1.01 still counts as 100 %).
    const float zoom = editor.zoomFactor;
    m.push_back(menuItem("Reset to 100%  (" + std::to_string(PluginEditor::kEditorBaseWidth) +
                             " x " + std::to_string(PluginEditor::kEditorBaseHeight) + ")",
                         std::fabs(zoom - 1.0f) < 0.02f,
                         onEditor(editor, [](PluginEditor &e) { e.setZoomFactor(1.0f); })));
    m.push_back(menuSeparator());
    for (int n : kZoomSteps)
    {
        auto zoomTo = static_cast<float>(n) * 0.01f;
        m.push_back(
            menuItem(zoomRowText(n), std::fabs(zoom * 100.f - static_cast<float>(n)) < 2.0f,
                     onEditor(editor, [zoomTo](PluginEditor &e) { e.setZoomFactor(zoomTo); })));
    }
    m.push_back(menuSeparator());

    m.push_back(menuHeader("Screen size"));
    for (int n = 1; n <= 5; ++n)
    {
        m.push_back(menuItem(screenSizeRowText(n), editor.screenSize == n,
                             onEditor(editor, [n](PluginEditor &e) { e.setScreenSize(n); })));
    }
    return m;
}

void showSettingsMenu(PluginEditor &editor)
{
    // Default options: no target and no parent, so the menu is a window of
    // its own at the mouse and never clipped by a small editor. The editor
    // holds it, to close it when the editor goes.
    editor.menus.show(toPopupMenu(buildSettingsMenu(editor)), juce::PopupMenu::Options());
}

} // namespace kestrivale::drevani::ui
