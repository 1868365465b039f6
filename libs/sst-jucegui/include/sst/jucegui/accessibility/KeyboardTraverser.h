#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace sst::jucegui::accessibility
{

// Keyboard focus order by reading position: rows top to bottom, left to right
// within a row, so Tab follows what the eye sees rather than child order.
class KeyboardTraverser : public juce::KeyboardFocusTraverser
{
  public:
    juce::Component *getDefaultComponent(juce::Component *parent) override;
    juce::Component *getNextComponent(juce::Component *current) override;
    juce::Component *getPreviousComponent(juce::Component *current) override;
    std::vector<juce::Component *> getAllComponents(juce::Component *parent) override;

  private:
    juce::Component *step(juce::Component *current, int direction);
};

} // namespace sst::jucegui::accessibility
