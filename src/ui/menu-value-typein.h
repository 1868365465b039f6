#pragma once

// The typed-in value row of the parameter context menu: a text field that
// shows the parameter's value text, all selected, so typing replaces it;
// Return applies the text, Escape closes the menu and changes nothing.
//
// Threads: message thread only.

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/components/ContinuousParamEditor.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct MenuValueTypein : juce::PopupMenu::CustomComponent,
                         juce::TextEditor::Listener,
                         private juce::Timer
{
    using WidgetRef = juce::Component::SafePointer<sst::jucegui::components::ContinuousParamEditor>;

    static constexpr int kIdealWidth = 180;
    static constexpr int kIdealHeight = 22;
    // Long enough for the menu window to be on screen before the field takes
    // the keyboard focus.
    static constexpr int kSetupDelayMs = 2;

    MenuValueTypein(PluginEditor &editor, WidgetRef widget);
    ~MenuValueTypein() override;

    void visibilityChanged() override;
    void resized() override;
    void getIdealSize(int &width, int &height) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;

    // Applies a typed text to the widget's value, framed by the widget's
    // begin and end edit callbacks; an empty text resets to the default.
    void setValueString(const std::string &text);

    // Fills the field with the value text and styles it; runs kSetupDelayMs
    // after the latest visibility change.
    void setupField();

    PluginEditor &editor;
    std::unique_ptr<juce::TextEditor> textEditor;
    WidgetRef widget;

  private:
    // The delayed set-up. The row owns its timer so that a set-up still
    // pending when the row goes (the menu closed, or the plug-in unloads) is
    // cancelled with it rather than left behind.
    void timerCallback() override;
};

} // namespace kestrivale::drevani::ui
