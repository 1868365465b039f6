#pragma once

/*
 * The host's own context-menu rows for a parameter (its automation, MIDI
 * learn and the like), reached through the host's "clap.context-menu"
 * extension and added to a JUCE popup menu. Picking one of them hands its
 * action back to the host.
 *
 * Threads: main (message) thread only, as the extension requires; the rows'
 * actions run there too.
 */

#include <clap/ext/context-menu.h>
#include <clap/host.h>

namespace juce
{
class PopupMenu;
} // namespace juce

namespace sst::clap_juce_shim
{

// Appends the host's rows for parameter `paramId` to `menu`, after a
// separator when `menu` already has rows. Adds nothing when the host is null,
// offers no usable context-menu extension (either id), or reports failure
// from its populate call. Each row's action calls the host's perform with the
// row's action id, so the host must outlive the menu (it outlives the
// plug-in's editor).
void populateMenuForClapParam(juce::PopupMenu &menu, clap_id paramId, const clap_host *host);

// The host's context-menu extension under the current id or the draft id, or
// null when the host offers neither or one without populate or perform.
const clap_host_context_menu *hostContextMenu(const clap_host *host);

} // namespace sst::clap_juce_shim
