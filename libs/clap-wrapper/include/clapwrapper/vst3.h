#pragma once

// Information a CLAP plug-in offers the CLAP-as-VST3 wrapper: values VST3 needs that the
// CLAP descriptor does not carry. Every member is optional (null: the wrapper derives it).

#include <clap/private/macros.h>
#include <clap/plugin.h>

// Older SDKs had no calling-convention macro.
#ifndef CLAP_ABI
#define CLAP_ABI
#endif

// Factory id, asked for through clap_plugin_entry.get_factory().
static const CLAP_CONSTEXPR char CLAP_PLUGIN_FACTORY_INFO_VST3[] =
    "clap.plugin-factory-info-as-vst3/0";

// Plug-in extension id, asked for through clap_plugin.get_extension().
static const CLAP_CONSTEXPR char CLAP_PLUGIN_AS_VST3[] = "clap.plugin-info-as-vst3/0";

#ifdef __cplusplus
extern "C"
{
#endif

    typedef uint8_t array_of_16_bytes[16];

    // Per-plug-in VST3 values; null members are derived from the CLAP descriptor.
    typedef struct clap_plugin_info_as_vst3
    {
        const char *vendor;                   // vendor name for the VST3 class
        const array_of_16_bytes *componentId; // a published VST3 class id to keep
        const char *features;                 // VST3 category text, e.g. "Fx|Reverb"
    } clap_plugin_info_as_vst3_t;

    typedef struct clap_plugin_factory_as_vst3
    {
        // Values for the VST3 factory information.
        const char *vendor;
        const char *vendor_url;
        const char *email_contact;

        // Information for the plug-in at index, or null to derive everything.
        const clap_plugin_info_as_vst3_t *(CLAP_ABI *get_vst3_info)(
            const struct clap_plugin_factory_as_vst3 *factory, uint32_t index);
    } clap_plugin_factory_as_vst3_t;

    // Plug-in extension for what VST3 asks at run time; each function may be null.
    typedef struct clap_plugin_as_vst3
    {
        // Number of MIDI channels the note port listens to (VST3 MIDI mapping).
        uint32_t(CLAP_ABI *getNumMIDIChannels)(const clap_plugin_t *plugin, uint32_t note_port);

        // Bit mask of the note expressions the plug-in supports.
        uint32_t(CLAP_ABI *supportedNoteExpressions)(const clap_plugin_t *plugin);
    } clap_plugin_as_vst3_t;

#ifdef __cplusplus
}
#endif
