#pragma once

// The popup menus one editor opened. A JUCE menu is modal and lives until it
// is dismissed; one given a parent component goes with that parent, but one
// that is a window of its own knows nothing of the editor. Left open when the
// host destroys its editor, it would stay on screen with rows that reach
// nothing and hold every other editor's input behind its modal state. The
// menus close when this goes, with the editor that holds it.
//
// Threads: message thread only.

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrivale::drevani::ui
{

class EditorMenus
{
  public:
    EditorMenus() = default;
    ~EditorMenus() { closeAll(); }
    EditorMenus(const EditorMenus &) = delete;
    EditorMenus &operator=(const EditorMenus &) = delete;

    // Shows the menu asynchronously and keeps hold of its window.
    void show(juce::PopupMenu menu, const juce::PopupMenu::Options &options);
    // Dismisses every menu still open; no row runs.
    void closeAll();

  private:
    // Each safe pointer goes null when JUCE deletes its menu after a choice.
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
};

} // namespace kestrivale::drevani::ui
