#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "sst/jucegui/style/StyleConsumer.h"

namespace sst::jucegui::components
{

// A small box with a title line and rows of text below it; it sizes itself
// from its text. The owner decides where and when it shows.
class ToolTip : public juce::Component, public style::StyleConsumer
{
  public:
    ToolTip();

    void setTooltipTitleAndData(const std::string &title, const std::vector<std::string> &rows);
    // Width from the widest line, height from the number of lines.
    void resetSizeFromData();
    void paint(juce::Graphics &g) override;

    const std::string &getTitle() const { return tooltipTitle; }
    const std::vector<std::string> &getData() const { return tooltipData; }

    static constexpr const char *styleClass = "tooltip";

  private:
    juce::Font rowFont() const;
    juce::Font titleFont() const;

    std::string tooltipTitle;
    std::vector<std::string> tooltipData;
};

} // namespace sst::jucegui::components
