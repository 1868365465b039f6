#pragma once

// What clap-wrapper asks when it presents the plug-in as a VST3 effect
// ("clap.plugin-info-as-vst3/0"). The same constant table for every instance.

#include <cstdint>

#include <clapwrapper/vst3.h>

namespace kestrivale::drevani::clapimpl
{

uint32_t vst3_getNumMIDIChannels(const clap_plugin *plugin, uint32_t notePort);
uint32_t vst3_supportedNoteExpressions(const clap_plugin *plugin);

extern const clap_plugin_as_vst3 vst3PluginInfo;

} // namespace kestrivale::drevani::clapimpl
