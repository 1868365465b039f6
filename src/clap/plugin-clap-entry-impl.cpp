#include "plugin-clap-entry-impl.h"

#include <cstring>
#include <iostream>

#include "sst/plugininfra/version_information.h"

#include "engine/log.h"

#include "drevani-plugin.h"

namespace kestrivale::drevani
{

namespace
{
using sst::plugininfra::VersionInformation;

clap_plugin_factory const pluginFactory{&clap_get_plugin_count, &clap_get_plugin_descriptor,
                                        &clap_create_plugin};

// Audio Unit manufacturer code: four characters, registered for the maker.
clap_plugin_factory_as_auv2 const auv2Factory{"KtVl", kVendor, &clap_get_auv2_info};

clap_plugin_factory_as_vst3 const vst3Factory{kVendor, kVendorUrl, "", &clap_get_vst3_info};
} // namespace

bool clap_init(char const *)
{
    logLine("Initializing Drevani Reverb ", VersionInformation::project_version_and_hash, " / ",
            VersionInformation::git_implied_display_version);
    return true;
}

void clap_deinit() {}

void const *get_factory(char const *factoryId)
{
    if (!factoryId)
        return nullptr;
    if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID))
        return &pluginFactory;
    if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_INFO_AUV2))
        return &auv2Factory;
    if (!std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_INFO_VST3))
        return &vst3Factory;
    return nullptr;
}

uint32_t clap_get_plugin_count(clap_plugin_factory const *) { return 1; }

clap_plugin_descriptor const *clap_get_plugin_descriptor(clap_plugin_factory const *,
                                                         uint32_t index)
{
    return index == 0 ? getDescriptor() : nullptr;
}

clap_plugin const *clap_create_plugin(clap_plugin_factory const *, clap_host const *host,
                                      char const *requestedId)
{
    if (!requestedId || std::strcmp(requestedId, getDescriptor()->id) != 0)
        return nullptr;
    if (!host)
    {
        std::cerr << "Host asked for a plugin without giving a clap_host" << std::endl;
        return nullptr;
    }
    if (!clap_version_is_compatible(host->clap_version))
    {
        std::cerr << "Host speaks CLAP " << host->clap_version.major << "."
                  << host->clap_version.minor << ", which this plugin cannot serve" << std::endl;
        return nullptr;
    }
    return clapimpl::makePlugin(host, false);
}

bool clap_get_auv2_info(clap_plugin_factory_as_auv2 const *, uint32_t index,
                        clap_plugin_info_as_auv2 *info)
{
    if (index != 0 || !info)
        return false;
    // An audio effect ("aufx"); the subtype names this plug-in among the maker's.
    std::memcpy(info->au_type, "aufx", 5);
    std::memcpy(info->au_subt, "DvRb", 5);
    return true;
}

clap_plugin_info_as_vst3 const *clap_get_vst3_info(clap_plugin_factory_as_vst3 const *, uint32_t)
{
    // The VST3 class takes everything from the descriptor and the factory.
    return nullptr;
}

clap_plugin_descriptor const *getDescriptor()
{
    static char const *const features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
                                           CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_REVERB,
                                           "Free and Open Source", nullptr};
    // A function-local static: built once, safely, whichever thread asks first.
    static clap_plugin_descriptor const descriptor{
        CLAP_VERSION_INIT,
        kPluginId,
        "Drevani Reverb",
        kVendor,
        kVendorUrl,
        "",
        "",
        VersionInformation::project_version_and_hash,
        "Drevani Reverb \xE2\x80\x94 stereo diffusion reverb from kestdsp.",
        features};
    return &descriptor;
}

} // namespace kestrivale::drevani

// The one symbol the module exports (see the version script next to this
// file); <clap/entry.h> declares it extern "C".
clap_plugin_entry const clap_entry{CLAP_VERSION_INIT, &kestrivale::drevani::clap_init,
                                   &kestrivale::drevani::clap_deinit,
                                   &kestrivale::drevani::get_factory};
