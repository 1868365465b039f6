#include "vst3-info.h"

namespace kestrivale::drevani::clapimpl
{

// All 16 MIDI channels, as a VST3 host expects of any effect.
uint32_t vst3_getNumMIDIChannels(clap_plugin const *, uint32_t) { return 16; }

// Bit mask 6: the note expressions the wrapper maps by default (bits 1 and 2).
uint32_t vst3_supportedNoteExpressions(clap_plugin const *) { return 6; }

clap_plugin_as_vst3 const vst3PluginInfo{&vst3_getNumMIDIChannels, &vst3_supportedNoteExpressions};

} // namespace kestrivale::drevani::clapimpl
