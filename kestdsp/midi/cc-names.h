#pragma once

#include <array>
#include <string>

namespace kestdsp::midi
{
inline constexpr int ccCount = 128;

namespace detail
{
// Builds the 128 display names; reads only compile-time data, so it is safe
// from any unit's static initialisation.
std::array<std::string, ccCount> makeCcNames();
} // namespace detail

// "CC n" plus " 'Name'" for the named controllers, indexed by controller
// number. A namespace-scope const object: every including unit builds its own
// copy at load; read-only afterwards, so any thread may read it.
const std::array<std::string, ccCount> ccNames = detail::makeCcNames();
} // namespace kestdsp::midi
