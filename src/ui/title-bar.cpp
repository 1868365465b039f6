#include "ui/title-bar.h"

#include <algorithm>

#include "ui/palette.h"
#include "ui/sandbox-mono.h"
#include "ui/settings-menu-opener.h"

namespace kestrivale::drevani::ui
{

namespace
{
const juce::Colour kTitleTop{0xFF020407u};
const juce::Colour kTitleBottom{0xEB080A0Du};
const juce::String kTitleText{"Drevani Reverb"};

float startHeight(float barHeight)
{
    return std::max(0.86f * barHeight, 8.0f);
}
} // namespace

float titleFontHeight(float barWidth, float barHeight, float textWidthAtStart)
{
    float fh = startHeight(barHeight);
    float tw = std::max(textWidthAtStart, 1.0f);
    // 6 px either side keeps the ink off the face's border.
    float avail = std::max(barWidth - 12.0f, 8.0f);
    return tw > avail ? avail * fh / tw : fh;
}

void DrevaniTitleBar::mouseUp(const juce::MouseEvent &e)
{
    openSettingsMenuOnRelease(e, editor);
}

void DrevaniTitleBar::paint(juce::Graphics &g)
{
    auto w = static_cast<float>(getWidth());
    auto h = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(kTitleTop, 0.f, 0.f, kTitleBottom, 0.f, h, false));
    g.fillAll();

    auto fh = startHeight(h);
    auto font = sandboxMono(fh);
    auto fitted = titleFontHeight(w, h, font.getStringWidthFloat(kTitleText));
    if (fitted != fh)
        font = sandboxMono(fitted);

    g.setColour(kTitle);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, kTitleText, 0.f, 0.f);
    juce::Path outline;
    glyphs.createPath(outline);
    auto p = outline.getBounds();
    if (!(p.getWidth() > 0.f && p.getHeight() > 0.f))
        return;
    // The ink, not the font box, is centred: a monospaced font's box has
    // uneven room above and below the letters.
    glyphs.draw(
        g, juce::AffineTransform::translation(w / 2.f - p.getCentreX(), h / 2.f - p.getCentreY()));
}

} // namespace kestrivale::drevani::ui
