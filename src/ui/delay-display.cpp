/*
 * Paints the instance's plate, stretched over the strip, with a border on top. pushDelayTimes
 * feeds each report into the plate found through the editor's audioToUI and then repaints, and
 * mouse releases go to the settings menu opener.
 */
#include "ui/delay-display.h"

#include "ui/delay-plate.h"
#include "ui/plugin-editor.h"
#include "ui/settings-menu-opener.h"

namespace kestrivale::drevani::ui
{

namespace
{
const juce::Colour kDisplayBg{0xFF000000u};
const juce::Colour kDisplayBorder{0xFF1C2228u};
} // namespace

void DrevaniWaterfall::mouseUp(const juce::MouseEvent &e)
{
    openSettingsMenuOnRelease(e, editor);
}

void DrevaniWaterfall::pushDelayTimes(const float *times)
{
    if (editor == nullptr || times == nullptr)
        return;
    delayplate::applyReport(delayplate::delayPlateFor(&editor->audioToUI), times);
    repaint();
}

void DrevaniWaterfall::paint(juce::Graphics &g)
{
    g.fillAll(kDisplayBg);
    auto bounds = getLocalBounds().toFloat();
    if (editor != nullptr)
    {
        auto &plate = delayplate::delayPlateFor(&editor->audioToUI);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        // stretchToFit fills the whole strip without keeping the plate's aspect.
        g.drawImage(plate, bounds, juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit),
                    false);
    }
    g.setColour(kDisplayBorder);
    // The border is drawn last, so it lies over the plate's edge.
    g.drawRect(bounds, 1.0f);
}

} // namespace kestrivale::drevani::ui
