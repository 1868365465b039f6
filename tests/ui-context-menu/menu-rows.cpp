/*
 * Flattens a JUCE popup menu into one string per row so tests can compare its shape as a list.
 * collect walks the items depth-first and puts each sub-menu's rows right after the row that opens
 * it, two blanks deeper. findRow searches every depth for an item by its text.
 */
#include "menu-rows.h"

namespace kestrivale::drevani::uitest
{
namespace
{
void collect(const juce::PopupMenu &menu, const std::string &indent, std::vector<std::string> &out)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto &item = it.getItem();
        const std::string text = item.text.toStdString();
        // The first flag that holds picks the prefix, so a ticked sub-menu row reads only ">
        // text".
        std::string row = item.isSeparator          ? "--"
                          : item.isSectionHeader    ? "# " + text
                          : item.subMenu != nullptr ? "> " + text
                          : item.isTicked           ? "[x] " + text
                                                    : text;
        if (!item.isSeparator && !item.isEnabled)
            row += " (off)";
        out.push_back(indent + row);
        if (item.subMenu != nullptr)
            collect(*item.subMenu, indent + "  ", out);
    }
}
} // namespace

std::vector<std::string> rowsOf(const juce::PopupMenu &menu)
{
    std::vector<std::string> out;
    collect(menu, "", out);
    return out;
}

const juce::PopupMenu::Item *findRow(const juce::PopupMenu &menu, const std::string &text)
{
    // Passing true makes the iterator descend into sub-menus, so a row nested at any depth is
    // found.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text.toStdString() == text)
            return &it.getItem();
    return nullptr;
}

} // namespace kestrivale::drevani::uitest
