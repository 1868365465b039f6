#include "presets/replace-file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "sst/plugininfra/replaced_file_mode.h"

namespace kestrivale::drevani::presets
{
namespace fs = std::filesystem;

namespace
{
// Distinguishes temporary names of saves running at the same time in one
// process; the process id separates processes.
std::atomic<unsigned> tempCounter{0};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
} // namespace

bool replaceFileContents(const fs::path &given, std::string_view bytes)
{
    // A link keeps pointing where it did: the file it names is replaced.
    std::error_code ec;
    fs::path file = given;
    if (fs::is_symlink(given, ec))
    {
        file = fs::weakly_canonical(given, ec);
        if (ec)
            return false;
    }
    if (!file.has_filename())
        return false;

    // A hidden name beside the target: the rename below stays within one
    // file system, and folder listings skip it while it exists.
    fs::path temp;
    int fd = -1;
    // A handful of attempts: a clash needs a leftover of an earlier process
    // with the same id, so more would only hide a real problem.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temp = file.parent_path() /
               ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(tempCounter.fetch_add(1)));
        // 0666 lets the user's umask decide the mode, as for any new file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = sst::plugininfra::files::keepPermissionsOf(file, temp) && writeAll(fd, bytes) &&
              ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}
} // namespace kestrivale::drevani::presets
