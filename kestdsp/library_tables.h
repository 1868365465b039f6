#pragma once

// The library's read-only header tables, in the order a unit builds them:
// the shared sine table first, then the unit's own character sets, then its
// MIDI controller names.
#include "kestdsp/global/sine_wavetable.h"

#include "kestdsp/str/char_sets.h"

#include "kestdsp/midi/cc_names.h"
