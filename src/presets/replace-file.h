#pragma once

// Writing a file so that a failure never loses what it held before.

#include <filesystem>
#include <string_view>

namespace kestrivale::drevani::presets
{
// Writes bytes to a new file beside `file`, flushes it to the disk and then
// renames it over `file`, so readers see the old content or the new one,
// never a part. A replaced file keeps its permission bits. A missing folder
// is not created. On failure the old file is untouched, no temporary file is
// left, and the result is false.
bool replaceFileContents(const std::filesystem::path &file, std::string_view bytes);
} // namespace kestrivale::drevani::presets
