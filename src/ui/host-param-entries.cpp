/*
 * Wraps the shim library's CLAP menu filler as a HostParamEntries callable, forwarding the menu,
 * parameter id and host.
 */
#include "ui/host-param-entries.h"

#include "sst/clap_juce_shim/menu_helper.h"

namespace kestrivale::drevani::ui
{

HostParamEntries clapHostParamEntries()
{
    return [](juce::PopupMenu &menu, uint32_t paramId, const clap_host *host)
    { sst::clap_juce_shim::populateMenuForClapParam(menu, paramId, host); };
}

} // namespace kestrivale::drevani::ui
