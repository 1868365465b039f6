#include "presets/patch-file-order.h"

#include <strnatcmp.h>

namespace kestrivale::drevani::presets
{
bool naturalLess(std::string const &a, std::string const &b)
{
    return strnatcasecmp(a.c_str(), b.c_str()) < 0;
}

bool userPatchLess(std::filesystem::path const &a, std::filesystem::path const &b)
{
    bool aTop = !a.has_parent_path(), bTop = !b.has_parent_path();
    if (aTop && bTop)
        return naturalLess(a.filename().string(), b.filename().string());
    if (aTop != bTop)
        return aTop;
    return a.compare(b) < 0;
}
} // namespace kestrivale::drevani::presets
