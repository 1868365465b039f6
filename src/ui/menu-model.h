#pragma once

// A popup menu as plain rows, built apart from showing it: tests read every
// row's text, tick and action without opening a window, and showing is a thin
// layer that turns the rows into a juce::PopupMenu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::ui
{

struct MenuRow
{
    enum class Kind
    {
        header,    // a title that cannot be chosen
        item,      // a row that runs `action` when chosen
        separator, // a line
        custom     // a component row made by `makeComponent` when shown
    };

    Kind kind{Kind::item};
    std::string text;
    bool ticked{false};
    bool enabled{true};
    std::function<void()> action;
    std::function<std::unique_ptr<juce::PopupMenu::CustomComponent>()> makeComponent;
};

using MenuModel = std::vector<MenuRow>;

MenuRow menuHeader(std::string text);
MenuRow menuSeparator();
MenuRow menuItem(std::string text, bool ticked, std::function<void()> action);

// The rows as a JUCE menu; item rows carry their actions, custom rows get the
// result id -1, no sub-menu and an empty title.
juce::PopupMenu toPopupMenu(const MenuModel &rows);

} // namespace kestrivale::drevani::ui
