#pragma once

// The bundle's front door: the entry's functions, its three factories and the
// one plug-in descriptor. The exported clap_entry itself is defined in the
// matching source, at global scope, as the only symbol the module exports.
//
// Threads: the host calls all of these on its main thread; the descriptor is
// built once under a one-time guard, so concurrent first calls are safe.

#include <cstdint>

#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <clapwrapper/auv2.h>
#include <clapwrapper/vst3.h>

#include "engine/patch.h"

namespace kestrivale::drevani
{

// The plug-in's id is the one its states carry.
inline constexpr char const *kPluginId = Patch::id;
inline constexpr char const *kVendor = "Kestrivale";
inline constexpr char const *kVendorUrl = "https://kestrivale.org";

bool clap_init(char const *pluginPath);
void clap_deinit();
void const *get_factory(char const *factoryId);

uint32_t clap_get_plugin_count(clap_plugin_factory const *factory);
clap_plugin_descriptor const *clap_get_plugin_descriptor(clap_plugin_factory const *factory,
                                                         uint32_t index);
clap_plugin const *clap_create_plugin(clap_plugin_factory const *factory, clap_host const *host,
                                      char const *requestedId);

bool clap_get_auv2_info(clap_plugin_factory_as_auv2 const *factory, uint32_t index,
                        clap_plugin_info_as_auv2 *info);
clap_plugin_info_as_vst3 const *clap_get_vst3_info(clap_plugin_factory_as_vst3 const *factory,
                                                   uint32_t index);

clap_plugin_descriptor const *getDescriptor();

} // namespace kestrivale::drevani
