#pragma once

// Information a CLAP plug-in offers the CLAP-as-AUv2 wrapper. The id is a draft that
// clap-wrapper has not finalised; it is matched byte for byte.

#include <clap/private/macros.h>
#include <clap/private/std.h>

#ifndef CLAP_ABI
#define CLAP_ABI
#endif

// Factory id, asked for through clap_plugin_entry.get_factory().
static const CLAP_CONSTEXPR char CLAP_PLUGIN_FACTORY_INFO_AUV2[] =
    "clap.plugin-factory-info-as-auv2.draft0";

#ifdef __cplusplus
extern "C"
{
#endif

    // Four-character Audio Unit codes, each with its terminating zero.
    typedef struct clap_plugin_info_as_auv2
    {
        char au_type[5]; // "aufx", "aumu" or "aumi"; empty: derived from the first feature
        char au_subt[5]; // subtype code; empty: derived from the plug-in id
    } clap_plugin_info_as_auv2_t;

    typedef struct clap_plugin_factory_as_auv2
    {
        const char *manufacturer_code; // the four-character 'manu' code
        const char *manufacturer_name; // displayed manufacturer name

        // Fills info for the plug-in at index; false when there is none.
        bool(CLAP_ABI *get_auv2_info)(const struct clap_plugin_factory_as_auv2 *factory,
                                      uint32_t index, clap_plugin_info_as_auv2_t *info);
    } clap_plugin_factory_as_auv2_t;

#ifdef __cplusplus
}
#endif
