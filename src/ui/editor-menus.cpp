#include "ui/editor-menus.h"

#include <algorithm>

namespace kestrivale::drevani::ui
{

void EditorMenus::show(juce::PopupMenu menu, const juce::PopupMenu::Options &options)
{
    windows.erase(
        std::remove_if(windows.begin(), windows.end(), [](const auto &w) { return w == nullptr; }),
        windows.end());
    // The menu's window enters the modal stack as it is shown, on top; a menu
    // with nothing to show makes no window and leaves the stack as it was.
    auto &modal = *juce::ModalComponentManager::getInstance();
    const int before = modal.getNumModalComponents();
    menu.showMenuAsync(options);
    if (modal.getNumModalComponents() > before)
        if (auto *window = modal.getModalComponent(0))
            windows.emplace_back(window);
}

void EditorMenus::closeAll()
{
    // Result 0 is a menu closed without a choice. Hidden at once: JUCE
    // deletes the window only later, from its message loop.
    for (auto &window : windows)
        if (auto *w = window.getComponent())
        {
            w->exitModalState(0);
            w->setVisible(false);
        }
    windows.clear();
}

} // namespace kestrivale::drevani::ui
