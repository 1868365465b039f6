#include "vst3-info.h"

namespace kestrivale::drevani::clapimpl
{

// All 16 MIDI channels, as a VST3 host expects of any effect.
uint32_t vst3_getNumMIDIChannels(const clap_plugin *, uint32_t)
{
    return 16;
}

// Bit mask 6: the note expressions the wrapper maps by default (bits 1 and 2).
uint32_t vst3_supportedNoteExpressions(const clap_plugin *)
{
    return 6;
}

const clap_plugin_as_vst3 vst3PluginInfo{&vst3_getNumMIDIChannels, &vst3_supportedNoteExpressions};

} // namespace kestrivale::drevani::clapimpl
