#include "ui/drevani-face.h"

#include "ui/face-layout.h"
#include "ui/palette.h"
#include "ui/plugin-editor.h"

namespace kestrivale::drevani::ui
{

namespace
{
juce::Rectangle<int> toJuce(const FaceRect &r)
{
    return {r.x, r.y, r.width, r.height};
}
} // namespace

DrevaniFace::DrevaniFace(PluginEditor &e) : editor(e)
{
    setOpaque(true);
    titleBar.editor = &editor;
    waterfall.editor = &editor;
    waterfall.setOpaque(true);
    addAndMakeVisible(titleBar);
    addAndMakeVisible(waterfall);

    // The ids and units come from the editor's own Patch, in node order, so
    // the face never names a parameter the Patch lacks.
    for (auto *param : editor.patch.drevaniNode.params())
    {
        auto s = std::make_unique<DrevaniSlider>(editor, param->meta.id,
                                                 juce::String(param->meta.unit), juce::String());
        addAndMakeVisible(*s);
        sliders.push_back(std::move(s));
    }
}

DrevaniFace::~DrevaniFace()
{
    while (!sliders.empty())
        sliders.pop_back();
}

void DrevaniFace::paint(juce::Graphics &g)
{
    g.fillAll(kModuleFill);
    // The border stays 2 px at every zoom: a hairline that scales would
    // vanish at small sizes and look heavy at large ones.
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.drawRect(getLocalBounds().toFloat(), 2.0f);
}

void DrevaniFace::resized()
{
    auto layout = layoutFace(getWidth(), getHeight(), editor.zoomFactor, editor.screenSize,
                             static_cast<int>(sliders.size()));
    titleBar.setBounds(toJuce(layout.titleBar));
    waterfall.setBounds(toJuce(layout.waterfall));
    for (size_t i = 0; i < sliders.size() && i < layout.sliders.size(); ++i)
        sliders[i]->setBounds(toJuce(layout.sliders[i]));
}

void DrevaniFace::pushDelayTimes(const float *times)
{
    waterfall.pushDelayTimes(times);
}

} // namespace kestrivale::drevani::ui
