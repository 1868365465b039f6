/*
 * Draws a tooltip panel that ignores the mouse: a bold title above monospaced data rows, inside a
 * fixed margin, coloured from the tooltip class of the sheet. Setting content only repaints.
 * resetSizeFromData must be called to fit the bounds, and it uses the same fonts and heights as
 * paint.
 */
#include "sst/jucegui/components/ToolTip.h"

#include <algorithm>
#include <cmath>

namespace sst::jucegui::components
{

namespace
{
// Margin and font sizes in pixels, chosen to read like a system tooltip.
constexpr int kMargin = 5;
constexpr float kRowHeight = 13.f;
constexpr float kTitleHeight = 14.f;
} // namespace

ToolTip::ToolTip()
{
    // Neither the tooltip nor its children take clicks, so mouse events reach what lies
    // underneath.
    setInterceptsMouseClicks(false, false);
}

juce::Font ToolTip::rowFont() const
{
    return juce::Font(juce::Font::getDefaultMonospacedFontName(), kRowHeight, juce::Font::plain);
}

juce::Font ToolTip::titleFont() const
{
    return juce::Font(kTitleHeight, juce::Font::bold);
}

void ToolTip::setTooltipTitleAndData(const std::string &title, const std::vector<std::string> &rows)
{
    tooltipTitle = title;
    tooltipData = rows;
    repaint();
}

void ToolTip::resetSizeFromData()
{
    auto tf = titleFont();
    auto rf = rowFont();
    // Width is the widest of the title and the rows, each converted from UTF-8 as paint does, so
    // the measure matches what is drawn.
    float w = tf.getStringWidthFloat(juce::String::fromUTF8(tooltipTitle.c_str()));
    for (const auto &r : tooltipData)
        w = std::max(w, rf.getStringWidthFloat(juce::String::fromUTF8(r.c_str())));
    // Example: a widest string of 80.3 px with two rows gives width 81 + 10 = 91 and height
    // ceil(14 + 26) + 10 = 50.
    auto width = static_cast<int>(std::ceil(w)) + 2 * kMargin;
    auto height = static_cast<int>(std::ceil(kTitleHeight +
                                             kRowHeight * static_cast<float>(tooltipData.size()))) +
                  2 * kMargin;
    setSize(width, height);
}

void ToolTip::paint(juce::Graphics &g)
{
    // Without a sheet, fixed colours keep the tooltip drawable.
    auto bg =
        style() ? style()->getColour(styleClass, style::props::background) : juce::Colours::black;
    auto ol = style() ? style()->getColour(styleClass, style::props::outline) : juce::Colours::grey;
    auto tx = style() ? style()->getColour(styleClass, style::props::text) : juce::Colours::white;
    g.fillAll(bg);
    g.setColour(ol);
    g.drawRect(getLocalBounds(), 1);
    g.setColour(tx);
    auto area = getLocalBounds().reduced(kMargin);
    g.setFont(titleFont());
    g.drawText(juce::String::fromUTF8(tooltipTitle.c_str()),
               area.removeFromTop(static_cast<int>(kTitleHeight)), juce::Justification::centredLeft,
               false);
    g.setFont(rowFont());
    for (const auto &r : tooltipData)
        g.drawText(juce::String::fromUTF8(r.c_str()),
                   area.removeFromTop(static_cast<int>(kRowHeight)),
                   juce::Justification::centredLeft, false);
}

} // namespace sst::jucegui::components
