// The wrappers read these structs from our binary: pin their layout and ids.

#include <clapwrapper/auv2.h>
#include <clapwrapper/vst3.h>

#include <cstddef>
#include <string_view>

namespace clapwrapper_check
{
// Compared as string views in a constant expression, so any byte of an id that differs stops the
// build.
static_assert(std::string_view(CLAP_PLUGIN_FACTORY_INFO_VST3) ==
              "clap.plugin-factory-info-as-vst3/0");
static_assert(std::string_view(CLAP_PLUGIN_AS_VST3) == "clap.plugin-info-as-vst3/0");
static_assert(std::string_view(CLAP_PLUGIN_FACTORY_INFO_AUV2) ==
              "clap.plugin-factory-info-as-auv2.draft0");

// Three pointers of 8 bytes each.
static_assert(sizeof(clap_plugin_info_as_vst3_t) == 24);
// Three text pointers, then the function pointer at 3 × 8 = 24.
static_assert(sizeof(clap_plugin_factory_as_vst3_t) == 32);
static_assert(offsetof(clap_plugin_factory_as_vst3_t, get_vst3_info) == 24);
static_assert(sizeof(clap_plugin_as_vst3_t) == 16);

// Two char[5] codes with no padding between them, so au_subt begins at byte 5.
static_assert(sizeof(clap_plugin_info_as_auv2_t) == 10);
static_assert(offsetof(clap_plugin_info_as_auv2_t, au_subt) == 5);
// Two text pointers, then the function pointer at 16.
static_assert(sizeof(clap_plugin_factory_as_auv2_t) == 24);
static_assert(offsetof(clap_plugin_factory_as_auv2_t, get_auv2_info) == 16);
} // namespace clapwrapper_check
