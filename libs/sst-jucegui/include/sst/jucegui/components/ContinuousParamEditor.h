#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/data/Continuous.h"
#include "sst/jucegui/style/StyleConsumer.h"

namespace sst::jucegui::components
{

// What every editing widget shares: callbacks that bracket an edit (empty by
// default) and a way to tell accessibility clients the value changed.
class EditableComponentBase
{
  public:
    virtual ~EditableComponentBase() = default;
    std::function<void()> onBeginEdit{[] {}};
    std::function<void()> onEndEdit{[] {}};
    std::function<void()> onPopupMenu{[] {}};
};

// A widget that edits one continuous value. It does not own its source and
// forgets it when the source is destroyed first.
class ContinuousParamEditor : public juce::Component,
                              public EditableComponentBase,
                              public style::StyleConsumer,
                              public data::Continuous::DataListener
{
  public:
    ContinuousParamEditor() = default;
    ~ContinuousParamEditor() override;

    void setSource(data::Continuous *s);
    data::Continuous *continuous() const { return source; }

    void notifyAccessibleChange();

    void dataChanged() override { repaint(); }
    void sourceVanished(data::Continuous *s) override;

  private:
    data::Continuous *source{nullptr};
};

} // namespace sst::jucegui::components
