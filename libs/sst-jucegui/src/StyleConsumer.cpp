/*
 * Stores the sheet, lets the consumer react, and then, if the consumer is a component, hands the
 * sheet down its child tree and repaints.
 */
#include "sst/jucegui/style/StyleConsumer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sst::jucegui::style
{

namespace
{
void passDown(juce::Component *c, const StyleSheet::ptr_t &sheet)
{
    // Plain children are searched through, so a consumer nested under them still gets the sheet; a
    // consumer child ends this walk and recurses on its own.
    for (auto *child : c->getChildren())
    {
        if (auto *sc = dynamic_cast<StyleConsumer *>(child))
            sc->setStyle(sheet); // recurses through its own children
        else
            passDown(child, sheet);
    }
}
} // namespace

void StyleConsumer::setStyle(const StyleSheet::ptr_t &sheet)
{
    styleSheet = sheet;
    onStyleChanged();
    if (auto *c = dynamic_cast<juce::Component *>(this))
    {
        passDown(c, sheet);
        c->repaint();
    }
}

} // namespace sst::jucegui::style
