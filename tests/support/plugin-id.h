#pragma once

// The id the plug-in registers under: tests that load the built module
// create their instances by it.

namespace drevani_test
{
inline constexpr const char *kPluginId = "org.kestrivale.drevani-reverb";
} // namespace drevani_test
