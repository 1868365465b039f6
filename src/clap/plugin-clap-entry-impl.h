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
inline constexpr const char *kPluginId = Patch::id;
inline constexpr const char *kVendor = "Kestrivale";
inline constexpr const char *kVendorUrl = "https://kestrivale.org";

bool clap_init(const char *pluginPath);
void clap_deinit();
const void *get_factory(const char *factoryId);

uint32_t clap_get_plugin_count(const clap_plugin_factory *factory);
const clap_plugin_descriptor *clap_get_plugin_descriptor(const clap_plugin_factory *factory,
                                                         uint32_t index);
const clap_plugin *clap_create_plugin(const clap_plugin_factory *factory, const clap_host *host,
                                      const char *requestedId);

bool clap_get_auv2_info(const clap_plugin_factory_as_auv2 *factory, uint32_t index,
                        clap_plugin_info_as_auv2 *info);
const clap_plugin_info_as_vst3 *clap_get_vst3_info(const clap_plugin_factory_as_vst3 *factory,
                                                   uint32_t index);

const clap_plugin_descriptor *getDescriptor();

} // namespace kestrivale::drevani
