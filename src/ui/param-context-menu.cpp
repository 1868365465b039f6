/*
 * Builds and shows a parameter's context menu. buildParamContextMenu fills the rows and reads the
 * widget's CLAP id. showParamContextMenu turns the rows into a juce::PopupMenu, lets the host add
 * its items, and shows the menu without blocking. The row lambdas hold safe pointers, because they
 * run after these calls have returned, when the widget may be gone.
 */
#include "ui/param-context-menu.h"

#include "sst/jucegui/component-adapters/ComponentTags.h"
#include "ui/menu-value-typein.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::ui
{

using sst::jucegui::components::ContinuousParamEditor;

std::optional<ParamContextMenu> buildParamContextMenu(PluginEditor &editor,
                                                      ContinuousParamEditor *widget)
{
    if (widget == nullptr || widget->continuous() == nullptr || !widget->isEnabled())
        return std::nullopt;

    ParamContextMenu menu;
    auto &m = menu.rows;
    m.push_back(menuHeader(widget->continuous()->getLabel()));
    m.push_back(menuSeparator());

    MenuRow typein;
    typein.kind = MenuRow::Kind::custom;
    // makeComponent runs only when the menu is shown, so the widget is held as a safe pointer,
    // which the type-in row checks before each use.
    typein.makeComponent = [&editor, w = MenuValueTypein::WidgetRef(widget)]
    { return std::make_unique<MenuValueTypein>(editor, w); };
    m.push_back(std::move(typein));
    m.push_back(menuSeparator());

    m.push_back(menuItem("Set to Default", false,
                         [w = MenuValueTypein::WidgetRef(widget)]
                         {
                             if (w == nullptr)
                                 return;
                             if (auto *source = w->continuous())
                                 source->setValueFromGUI(source->getDefaultValue());
                             // The pointer is checked again after the write, in the same way as
                             // the type-in row's setValueString.
                             if (w != nullptr)
                                 w->repaint();
                         }));

    // The optional is empty when the widget carries no CLAP id, and then no host items are added.
    menu.clapParamId = sst::jucegui::component_adapters::getClapParamId(widget);
    return menu;
}

void showParamContextMenu(PluginEditor &editor, ContinuousParamEditor *widget,
                          const HostParamEntries &hostEntries)
{
    auto menu = buildParamContextMenu(editor, widget);
    if (!menu)
        return;
    auto popup = toPopupMenu(menu->rows);
    // Host items are added only when there is both an id and a callback to supply them.
    if (menu->clapParamId && hostEntries)
        hostEntries(popup, *menu->clapParamId, editor.clapHost);
    // Parented to the editor, so the menu is drawn inside its window.
    popup.showMenuAsync(juce::PopupMenu::Options().withParentComponent(&editor));
}

} // namespace kestrivale::drevani::ui
