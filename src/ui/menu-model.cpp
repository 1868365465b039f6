/*
 * Builds menu rows from plain data and turns a list of them into a JUCE PopupMenu. Each maker
 * fills one row of kind header, separator or item. toPopupMenu walks the rows in order and adds
 * the matching JUCE entry for each. Item rows answer through their action, and custom rows through
 * the component their maker returns.
 */
#include "ui/menu-model.h"

namespace kestrivale::drevani::ui
{

MenuRow menuHeader(std::string text)
{
    MenuRow r;
    r.kind = MenuRow::Kind::header;
    r.text = std::move(text);
    return r;
}

MenuRow menuSeparator()
{
    MenuRow r;
    r.kind = MenuRow::Kind::separator;
    return r;
}

MenuRow menuItem(std::string text, bool ticked, std::function<void()> action)
{
    MenuRow r;
    r.kind = MenuRow::Kind::item;
    r.text = std::move(text);
    r.ticked = ticked;
    r.action = std::move(action);
    return r;
}

juce::PopupMenu toPopupMenu(const MenuModel &rows)
{
    juce::PopupMenu menu;
    for (const auto &row : rows)
    {
        switch (row.kind)
        {
        case MenuRow::Kind::header:
            // The row text is read as UTF-8.
            menu.addSectionHeader(juce::String::fromUTF8(row.text.c_str()));
            break;
        case MenuRow::Kind::separator:
            menu.addSeparator();
            break;
        case MenuRow::Kind::item:
        {
            // Item(text) has the result id -1: the action alone answers a choice.
            juce::PopupMenu::Item item(juce::String::fromUTF8(row.text.c_str()));
            item.setTicked(row.ticked).setEnabled(row.enabled).setAction(row.action);
            menu.addItem(std::move(item));
            break;
        }
        case MenuRow::Kind::custom:
            // A custom row with no maker adds nothing to the menu.
            if (row.makeComponent)
                menu.addCustomItem(-1, row.makeComponent(), nullptr, {});
            break;
        }
    }
    return menu;
}

} // namespace kestrivale::drevani::ui
