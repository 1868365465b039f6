#pragma once

// Replacing a file's whole content so that a failure never loses what it
// held: the bytes go to a new file beside it, reach the disk, and the new
// file is renamed over the old one, so readers see the old content or the
// new, never a part.
//
// A symbolic link stays a link: the file its chain of links ends at is
// replaced. A link to nothing or a loop of links is refused and left as it
// is. The replacement takes the replaced file's permission bits (a new file
// the mode the umask gives any new file) from its creation on, so a file the
// user made private is never readable by others, not even for a moment.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace sst::plugininfra::files
{

// Where a replacement stopped: finding the file to replace, creating the
// new file, writing it to the disk, or renaming it over the old one.
enum class ReplaceStep
{
    Done,
    Resolve,
    Create,
    Write,
    Rename,
};

struct ReplaceResult
{
    ReplaceStep step{ReplaceStep::Done};
    std::error_code error; // why, where the system told
    explicit operator bool() const noexcept { return step == ReplaceStep::Done; }
};

// Writes `bytes` as the whole content of `file`. A missing folder is not
// created. On failure the old file is untouched and no temporary file is
// left. Throws nothing but std::bad_alloc.
ReplaceResult replaceFileContents(const std::filesystem::path &file, std::string_view bytes);

} // namespace sst::plugininfra::files
