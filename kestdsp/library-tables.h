#pragma once

// The library's read-only header tables, in the order a unit builds them:
// the shared sine table first, then the unit's own character sets, then its
// MIDI controller names.
#include "kestdsp/global/sine-wavetable.h"

#include "kestdsp/str/char-sets.h"

#include "kestdsp/midi/cc-names.h"
