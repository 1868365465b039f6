#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/style/SettingsConsumer.h"
#include "sst/jucegui/style/StyleConsumer.h"

namespace sst::jucegui::components
{

// The top component of an editor window: it carries the style sheet and the
// settings down to its children, and can give the window reading-order
// keyboard traversal.
class WindowPanel : public juce::Component,
                    public style::StyleConsumer,
                    public style::SettingsConsumer
{
  public:
    explicit WindowPanel(bool useSSTKeyboardTraversal = false);
    ~WindowPanel() override = default;

    void paint(juce::Graphics &g) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    static constexpr const char *styleClass = "windowpanel";

  private:
    bool sstTraversal;
};

} // namespace sst::jucegui::components
