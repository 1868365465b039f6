#pragma once

namespace kestdsp::global
{
// One full sine cycle in 65536 steps.
inline constexpr int sineWavetableSize = 65536;

namespace detail
{
// Fills the table on the first call only, also when calls race (the others
// wait); returns its first entry.
const double *buildSineWavetable();
// How many times the table has been filled: 1 once any unit has loaded.
int sineWavetableBuilds();
} // namespace detail

// Entry i is sin(i / 65536 * 2 pi), i from 0 to 65535, in static storage.
// One table and one pointer for the whole program: every including unit takes
// part in the once-only build at load, the first one fills it. Never written
// afterwards, so any thread may read it.
inline const double *const sineWavetable = detail::buildSineWavetable();
} // namespace kestdsp::global
