#pragma once

#include <cstdint>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace sst::jucegui::component_adapters
{

// A CLAP parameter id carried on a component, so context menus can ask the
// host about the parameter a widget shows.
void setClapParamId(juce::Component *c, uint32_t id);
std::optional<uint32_t> getClapParamId(juce::Component *c);

} // namespace sst::jucegui::component_adapters
