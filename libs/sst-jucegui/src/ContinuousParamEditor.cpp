/*
 * Keeps the editor listening to at most one data source: any old source is unhooked before a new
 * one is hooked, and the destructor unhooks whatever remains.
 */
#include "sst/jucegui/components/ContinuousParamEditor.h"

namespace sst::jucegui::components
{

ContinuousParamEditor::~ContinuousParamEditor()
{
    if (source)
        source->removeGUIDataListener(this);
}

void ContinuousParamEditor::setSource(data::Continuous *s)
{
    if (source)
        source->removeGUIDataListener(this);
    source = s;
    if (source)
        source->addGUIDataListener(this);
    repaint();
}

void ContinuousParamEditor::sourceVanished(data::Continuous *s)
{
    // A notice about some other source leaves the current one in place but still repaints.
    if (s == source)
        source = nullptr;
    repaint();
}

void ContinuousParamEditor::notifyAccessibleChange()
{
    if (auto *h = getAccessibilityHandler())
        h->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

} // namespace sst::jucegui::components
