#pragma once

// The host's own rows for a parameter's context menu, in the form the menu
// takes them: the CLAP context-menu extension through the GUI shim library.
//
// Threads: message thread only.

#include "ui/param-context-menu.h"

namespace kestrivale::drevani::ui
{

// Appends, for a parameter id and the editor's host, whatever the host's
// context-menu extension offers; nothing for a host without one.
HostParamEntries clapHostParamEntries();

} // namespace kestrivale::drevani::ui
