#pragma once

// Files that are replaced by writing a new file beside them and renaming it
// over them would take the mode of a new file (0644 under the usual umask),
// so a file the user had made private would turn readable by everyone. The
// writer gives the new file the old one's permission bits before writing
// anything into it.

#include <filesystem>
#include <system_error>

namespace sst::plugininfra::files
{

// Gives `replacement` the permission bits of `replaced` (links followed).
// When `replaced` does not exist there is nothing to keep and the new file
// keeps the mode it was created with. False when the bits could not be set.
inline bool keepPermissionsOf(const std::filesystem::path &replaced,
                              const std::filesystem::path &replacement)
{
    std::error_code ec;
    auto old = std::filesystem::status(replaced, ec);
    if (ec || !std::filesystem::exists(old))
        return true;
    std::filesystem::permissions(replacement, old.permissions(),
                                 std::filesystem::perm_options::replace, ec);
    return !ec;
}

} // namespace sst::plugininfra::files
