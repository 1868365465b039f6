#pragma once

#include "render/wav-file.h"

namespace kestrivale::drevani::render
{
// A short, dry test signal that shows a reverb off well: kick-like thumps, noise snaps
// and plucked strings, spread across the stereo field, then silence. The same bytes on
// every run (a fixed-seed generator), 48 kHz, about 4 s.
StereoSignal makeDemoSignal();
} // namespace kestrivale::drevani::render
