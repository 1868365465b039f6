#pragma once

// The editor's one control: a horizontal strip for one parameter with its
// name, value text and optional unit, and a position bar (continuous) or a
// row of cells (an integer parameter of 2 to 16 values).
//
// Edits: drag (right and up raise; Shift or Ctrl/Command finer, both finest),
// click on a cell, Ctrl/Command-click resets to the default, the wheel steps
// by 1 % of the range, a double-click opens a field to type a value in.
// Values go through the slider's PatchContinuous; the slider brackets them
// with begin- and end-gesture messages, each followed by a host flush
// request, and keeps at most one gesture open: a drag holds its gesture from
// press to release whatever happens between.
//
// Threads: message thread only, like the editor that owns it.

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/patch-data-bindings.h"

namespace kestrivale::drevani::ui
{

struct PluginEditor;

struct DrevaniSlider : juce::Component, juce::TextEditor::Listener
{
    DrevaniSlider(PluginEditor &editor, unsigned int paramId, juce::String unit,
                  juce::String labelOverride);
    // Ends a gesture left open (the editor closed mid-drag) and asks the host
    // for the flush that delivers the end, so the host never keeps a begun
    // gesture.
    ~DrevaniSlider() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    void paint(juce::Graphics &g) override;
    void resized() override;

    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override;

    int choiceCount() const;
    float value01() const;
    float fineScale(const juce::ModifierKeys &mods) const;
    void applyValue(float v);
    void applyFromX(int x);
    void beginGesture();
    void endGesture();
    void startTypeIn();
    void commitTypeIn();
    void cancelTypeIn();

    bool isIntegerParam() const;
    bool isTypingIn() const { return typeIn != nullptr; }
    juce::TextEditor *typeInField() const { return typeIn.get(); }

    PluginEditor &editor;
    std::unique_ptr<PatchContinuous> data;
    juce::String unit;
    juce::String labelOverride;
    bool dragging{false};
    bool inGesture{false};
    juce::Point<int> dragAnchor{0, 0};
    float dragStartValue{0.f};
    float dragFineScale{1.f};
    std::unique_ptr<juce::TextEditor> typeIn;

  private:
    void queueGestureMessage(uint32_t type);
    // Runs one edit inside a gesture; closes the gesture only when it opened
    // it, so a wheel step or typed value during a drag leaves the drag's
    // gesture open.
    template <typename Edit> void editInGesture(Edit edit);
    void closeTypeIn();
    void placeTypeIn(bool onOpen);
};

} // namespace kestrivale::drevani::ui
