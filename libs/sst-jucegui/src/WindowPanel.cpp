/*
 * A panel that fills itself with its class's background colour and, if asked at construction,
 * becomes a keyboard focus container that orders focus by screen position.
 */
#include "sst/jucegui/components/WindowPanel.h"

#include "sst/jucegui/accessibility/KeyboardTraverser.h"

namespace sst::jucegui::components
{

WindowPanel::WindowPanel(bool useSSTKeyboardTraversal) : sstTraversal(useSSTKeyboardTraversal)
{
    if (sstTraversal)
        setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
}

void WindowPanel::paint(juce::Graphics &g)
{
    // Without a sheet, nothing is filled.
    if (style())
        g.fillAll(style()->getColour(styleClass, style::props::background));
}

std::unique_ptr<juce::ComponentTraverser> WindowPanel::createKeyboardFocusTraverser()
{
    // Otherwise JUCE's default traversal order applies.
    if (sstTraversal)
        return std::make_unique<accessibility::KeyboardTraverser>();
    return juce::Component::createKeyboardFocusTraverser();
}

} // namespace sst::jucegui::components
