#pragma once

// The order in which patch names and user patch files are listed.

#include <filesystem>
#include <string>

namespace kestrivale::drevani::presets
{
// Natural order ignoring case ("a9" before "A10"); names that differ only in
// case are equivalent.
bool naturalLess(const std::string &a, const std::string &b);

// User patch files, as paths relative to the user patch folder: those lying
// directly in the folder first, in natural order of their names, then those
// in sub-folders, by path (element by element, byte order, so case counts).
bool userPatchLess(const std::filesystem::path &a, const std::filesystem::path &b);
} // namespace kestrivale::drevani::presets
