/*
 * Builds a JUCE look-and-feel whose popup menu, text editor, caret, scroll bar and tooltip colours
 * come from a style sheet's base class. A manager owns one such look-and-feel and installs it on a
 * parent component for as long as the manager lives.
 */
#include "sst/jucegui/style/LookAndFeelManager.h"

namespace sst::jucegui::style
{

SSTJGLookAndFeel::SSTJGLookAndFeel()
{
    // Starting from the shared dark sheet means every colour is set before any caller picks a
    // sheet.
    setStyle(StyleSheet::getBuiltInStyleSheet(StyleSheet::DARK));
}

void SSTJGLookAndFeel::setStyle(const StyleSheet::ptr_t &s)
{
    // A null sheet keeps the current sheet and colours.
    if (!s)
        return;
    sheet = s;
    // Only "base" entries are read, so colours set for other classes never reach these JUCE
    // widgets.
    auto bg = s->getColour("base", props::background);
    auto tx = s->getColour("base", props::text);
    auto hi = s->getColour("base", props::highlight);
    auto ht = s->getColour("base", props::highlightText);
    auto ol = s->getColour("base", props::outline);
    auto hd = s->getColour("base", props::header);

    setColour(juce::PopupMenu::backgroundColourId, bg);
    setColour(juce::PopupMenu::textColourId, tx);
    setColour(juce::PopupMenu::headerTextColourId, hd);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, hi);
    setColour(juce::PopupMenu::highlightedTextColourId, ht);
    setColour(juce::TextEditor::backgroundColourId, bg);
    setColour(juce::TextEditor::textColourId, tx);
    setColour(juce::TextEditor::highlightColourId, hi);
    setColour(juce::TextEditor::highlightedTextColourId, ht);
    setColour(juce::TextEditor::outlineColourId, ol);
    setColour(juce::TextEditor::focusedOutlineColourId, hi);
    setColour(juce::CaretComponent::caretColourId, tx);
    setColour(juce::ScrollBar::thumbColourId, ol);
    setColour(juce::TooltipWindow::backgroundColourId, bg);
    setColour(juce::TooltipWindow::textColourId, tx);
    setColour(juce::TooltipWindow::outlineColourId, ol);
}

LookAndFeelManager::LookAndFeelManager(juce::Component *p)
    : lnf(std::make_unique<SSTJGLookAndFeel>()), parent(p)
{
    if (p)
        p->setLookAndFeel(lnf.get());
}

// The reset happens only when the parent still exists and still uses this look-and-feel, so a
// look-and-feel installed later by other code is left in place.
LookAndFeelManager::~LookAndFeelManager()
{
    // Never leave a component pointing at a freed look-and-feel.
    if (auto *p = parent.getComponent(); p && &p->getLookAndFeel() == lnf.get())
        p->setLookAndFeel(nullptr);
}

} // namespace sst::jucegui::style
