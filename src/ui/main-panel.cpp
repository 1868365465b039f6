/*
 * Holds the face as its only child, sized to the whole panel, and records each delay report before
 * passing it on.
 */
#include "ui/main-panel.h"

#include <algorithm>

namespace kestrivale::drevani::ui
{

MainPanel::MainPanel(PluginEditor &editor) : face(std::make_unique<DrevaniFace>(editor))
{
    addAndMakeVisible(*face);
}

MainPanel::~MainPanel()
{
    face.reset();
}

void MainPanel::resized()
{
    if (face)
        face->setBounds(getLocalBounds());
}

void MainPanel::pushDelayTimes(const float *times)
{
    if (times == nullptr || !face)
        return;
    // Reads exactly kDelayLines values from times.
    std::copy(times, times + AudioToUIMsg::kDelayLines, lastDelayTimes.begin());
    ++delayReportsHandedOn;
    face->pushDelayTimes(times);
}

} // namespace kestrivale::drevani::ui
