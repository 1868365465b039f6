/*
 * Provides the module's CLAP entry points. clap_init logs the version, and get_factory hands out
 * one of three static factory tables by id. The plug-in factory lists and creates the single
 * plug-in after checking the host, while the AUv2 and VST3 factories answer the wrappers' queries.
 * getDescriptor builds the one descriptor, which creation and listing both refer back to.
 */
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

// The factory's three pointers lead back into this unit, so every host query lands in the
// functions below.
const clap_plugin_factory pluginFactory{&clap_get_plugin_count, &clap_get_plugin_descriptor,
                                        &clap_create_plugin};

// Audio Unit manufacturer code: four characters, registered for the maker.
const clap_plugin_factory_as_auv2 auv2Factory{"KtVl", kVendor, &clap_get_auv2_info};

const clap_plugin_factory_as_vst3 vst3Factory{kVendor, kVendorUrl, "", &clap_get_vst3_info};
} // namespace

bool clap_init(const char *)
{
    logLine("Initializing Drevani Reverb ", VersionInformation::project_version_and_hash, " / ",
            VersionInformation::git_implied_display_version);
    return true;
}

// clap_init acquires nothing, so there is nothing to release.
void clap_deinit() {}

const void *get_factory(const char *factoryId)
{
    // A null id matches no factory and is answered before strcmp could read through it.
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

uint32_t clap_get_plugin_count(const clap_plugin_factory *)
{
    return 1;
}

const clap_plugin_descriptor *clap_get_plugin_descriptor(const clap_plugin_factory *,
                                                         uint32_t index)
{
    // Index 0 is the only plug-in, matching the count of one; any other index gets null.
    return index == 0 ? getDescriptor() : nullptr;
}

const clap_plugin *clap_create_plugin(const clap_plugin_factory *, const clap_host *host,
                                      const char *requestedId)
{
    // Only the descriptor's own id creates an instance; a null or different id gets no plug-in.
    if (!requestedId || std::strcmp(requestedId, getDescriptor()->id) != 0)
        return nullptr;
    if (!host)
    {
        std::cerr << "Host asked for a plugin without giving a clap_host" << std::endl;
        return nullptr;
    }
    // A host whose CLAP version the headers call incompatible is refused, and both version numbers
    // go to the error stream.
    if (!clap_version_is_compatible(host->clap_version))
    {
        std::cerr << "Host speaks CLAP " << host->clap_version.major << "."
                  << host->clap_version.minor << ", which this plugin cannot serve" << std::endl;
        return nullptr;
    }
    return clapimpl::makePlugin(host, false);
}

bool clap_get_auv2_info(const clap_plugin_factory_as_auv2 *, uint32_t index,
                        clap_plugin_info_as_auv2 *info)
{
    // Only index 0 exists, as for the plug-in factory, and a null info is refused rather than
    // written through.
    if (index != 0 || !info)
        return false;
    // An audio effect ("aufx"); the subtype names this plug-in among the maker's.
    std::memcpy(info->au_type, "aufx", 5);
    // Five bytes: the four characters and their terminating null.
    std::memcpy(info->au_subt, "DvRb", 5);
    return true;
}

const clap_plugin_info_as_vst3 *clap_get_vst3_info(const clap_plugin_factory_as_vst3 *, uint32_t)
{
    // The VST3 class takes everything from the descriptor and the factory.
    return nullptr;
}

const clap_plugin_descriptor *getDescriptor()
{
    // The list ends in nullptr, which is how a host finds its end.
    static const char *const features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
                                           CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_REVERB,
                                           "Free and Open Source", nullptr};
    // A function-local static: built once, safely, whichever thread asks first.
    static const clap_plugin_descriptor descriptor{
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
const clap_plugin_entry clap_entry{CLAP_VERSION_INIT, &kestrivale::drevani::clap_init,
                                   &kestrivale::drevani::clap_deinit,
                                   &kestrivale::drevani::get_factory};
