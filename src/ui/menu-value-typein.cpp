/*
 * Builds the custom menu row that edits one continuous widget's value as text. The constructor
 * makes the field and shows it. Each visibility change restarts a short timer, and its tick fills
 * and styles the field and gives it the focus. Return sends the field's text to setValueString and
 * then calls triggerMenuItem. setValueString checks the safe pointer after every widget callback,
 * because any of them may remove the widget.
 */
#include "ui/menu-value-typein.h"

#include <algorithm>

namespace kestrivale::drevani::ui
{

namespace
{
// The type-in's orange, and the faint tints of it behind text and selection.
const juce::Colour kTypeinOrange{255, 144, 0};
constexpr float kBackgroundAlpha = 0.1f;
constexpr float kHighlightAlpha = 0.15f;
} // namespace

// Passing false to CustomComponent stops a click on the row from choosing it, so clicks reach the
// text field instead of closing the menu.
MenuValueTypein::MenuValueTypein(PluginEditor &e, WidgetRef w)
    : juce::PopupMenu::CustomComponent(false), editor(e), widget(std::move(w))
{
    textEditor = std::make_unique<juce::TextEditor>(juce::String(), 0);
    textEditor->setWantsKeyboardFocus(true);
    textEditor->addListener(this);
    textEditor->setIndents(2, 0);
    addAndMakeVisible(*textEditor);
}

MenuValueTypein::~MenuValueTypein()
{
    // The listener is removed in the body, before the members are destroyed, so the field never
    // calls into a row that is already being torn down.
    textEditor->removeListener(this);
}

void MenuValueTypein::getIdealSize(int &width, int &height)
{
    width = kIdealWidth;
    height = kIdealHeight;
}

void MenuValueTypein::resized()
{
    auto b = getLocalBounds();
    // The field is inset 3 px at each side and 1 px at top and bottom. std::max keeps a very small
    // row from giving negative sizes: a row 4 px wide gives a width of 0, not -2.
    textEditor->setBounds(b.getX() + 3, b.getY() + 1, std::max(0, b.getWidth() - 6),
                          std::max(0, b.getHeight() - 2));
}

void MenuValueTypein::visibilityChanged()
{
    // startTimer on a running timer starts it again, so several quick visibility changes lead to a
    // single set-up after the last one.
    startTimer(kSetupDelayMs);
}

void MenuValueTypein::timerCallback()
{
    // The timer is stopped first, so the set-up runs once per start.
    stopTimer();
    setupField();
}

void MenuValueTypein::setupField()
{
    // A hidden field, for example in a menu that is closing, is not filled and does not take the
    // focus.
    if (!textEditor->isVisible())
        return;
    if (widget != nullptr)
        if (auto *source = widget->continuous())
            textEditor->setText(juce::String::fromUTF8(source->getValueAsString().c_str()), false);

    textEditor->setColour(juce::TextEditor::backgroundColourId,
                          kTypeinOrange.withAlpha(kBackgroundAlpha));
    textEditor->setColour(juce::TextEditor::highlightColourId,
                          kTypeinOrange.withAlpha(kHighlightAlpha));
    textEditor->setJustification(juce::Justification::centredLeft);
    textEditor->setColour(juce::TextEditor::outlineColourId, juce::Colours::black.withAlpha(0.f));
    textEditor->setColour(juce::TextEditor::focusedOutlineColourId,
                          juce::Colours::black.withAlpha(0.f));
    textEditor->setBorder(juce::BorderSize<int>(3));
    textEditor->applyColourToAllText(kTypeinOrange, true);
    textEditor->grabKeyboardFocus();
    textEditor->selectAll();
}

void MenuValueTypein::textEditorReturnKeyPressed(juce::TextEditor &)
{
    // The text is applied before triggerMenuItem, because choosing the item may end the menu and
    // this row with it.
    setValueString(textEditor->getText().toStdString());
    triggerMenuItem();
}

void MenuValueTypein::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    triggerMenuItem();
}

void MenuValueTypein::setValueString(const std::string &text)
{
    if (widget == nullptr || widget->continuous() == nullptr)
        return;

    if (widget->onBeginEdit)
        widget->onBeginEdit();
    // A callback may take the widget or its source away; look again each time.
    if (widget == nullptr)
        return;
    if (auto *source = widget->continuous())
    {
        if (!text.empty())
            source->setValueAsString(text);
        else
            source->setValueFromGUI(source->getDefaultValue());
    }
    if (widget == nullptr)
        return;
    if (widget->onEndEdit)
        widget->onEndEdit();
    if (widget == nullptr)
        return;
    widget->repaint();
    widget->grabKeyboardFocus();
    widget->notifyAccessibleChange();
}

} // namespace kestrivale::drevani::ui
