/*
 * Two comparators for std::sort: a case-ignoring natural compare through strnatcasecmp, and an
 * order for user patch paths that puts top-level files first.
 */
#include "presets/patch-file-order.h"

#include <strnatcmp.h>

namespace kestrivale::drevani::presets
{
bool naturalLess(const std::string &a, const std::string &b)
{
    return strnatcasecmp(a.c_str(), b.c_str()) < 0;
}

bool userPatchLess(const std::filesystem::path &a, const std::filesystem::path &b)
{
    bool aTop = !a.has_parent_path(), bTop = !b.has_parent_path();
    if (aTop && bTop)
        return naturalLess(a.filename().string(), b.filename().string());
    // Mixed levels: "b.drevani" sorts before "A/a.drevani".
    if (aTop != bTop)
        return aTop;
    return a.compare(b) < 0;
}
} // namespace kestrivale::drevani::presets
