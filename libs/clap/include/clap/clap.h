#pragma once

// Everything a plug-in or host needs: entry, factory, plug-in, host and the extensions
// this project uses.

#include "entry.h"

#include "factory/plugin-factory.h"

#include "plugin.h"
#include "plugin-features.h"
#include "host.h"

#include "ext/audio-ports.h"
#include "ext/audio-ports-activation.h"
#include "ext/context-menu.h"
#include "ext/gui.h"
#include "ext/log.h"
#include "ext/note-ports.h"
#include "ext/params.h"
#include "ext/posix-fd-support.h"
#include "ext/state.h"
#include "ext/tail.h"
#include "ext/thread-check.h"
#include "ext/timer-support.h"
