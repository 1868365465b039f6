#include "sst/plugininfra/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sst::plugininfra::files
{
namespace fs = std::filesystem;

namespace
{
// Distinguishes temporary names of replacements running at the same time in
// one process; the process id separates processes.
std::atomic<unsigned> tempCounter{0};

// Every permission bit a file carries, the special ones included.
constexpr mode_t kModeBits{07777};

// errno as an error; `fallback` where a call failed without setting it.
std::error_code lastError(int fallback = EIO)
{
    return {errno != 0 ? errno : fallback, std::generic_category()};
}

// The file a replacement of `given` writes, and its mode when it exists.
struct Target
{
    fs::path path;
    bool exists{false};
    mode_t mode{0};
};

std::error_code findTarget(const fs::path &given, Target &target)
{
    target.path = given;
    struct stat st = {};
    if (::lstat(given.c_str(), &st) != 0)
        return errno == ENOENT ? std::error_code{} : lastError();
    if (S_ISLNK(st.st_mode))
    {
        // The end of the link chain: canonical fails with ENOENT for a link
        // to nothing and ELOOP for a loop, and the link is left alone.
        std::error_code ec;
        target.path = fs::canonical(given, ec);
        if (ec)
            return ec;
        if (::stat(target.path.c_str(), &st) != 0)
            return lastError();
    }
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    target.exists = true;
    target.mode = st.st_mode & kModeBits;
    return {};
}

// Creates the empty replacement, never wider than its final mode: the mode
// goes to the creating call itself, where the umask can only narrow it. An
// existing file's bits are then given back exactly, which widens at most to
// what the replaced file already had.
int createReplacement(const fs::path &temp, const Target &target)
{
    // 0666 lets the user's umask decide a new file's mode, as for any file.
    const mode_t mode = target.exists ? target.mode : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 || !target.exists)
        return fd;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & kModeBits) == mode)
        return fd;
    if (::fchmod(fd, mode) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = error;
    return -1;
}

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

ReplaceResult replaceFileContents(const fs::path &file, std::string_view bytes)
{
    Target target;
    if (auto ec = findTarget(file, target))
        return {ReplaceStep::Resolve, ec};
    if (!target.path.has_filename())
        return {ReplaceStep::Resolve, std::make_error_code(std::errc::invalid_argument)};

    // A hidden name beside the target: the rename below stays within one
    // file system, and folder listings skip it while it exists.
    fs::path temp;
    int fd = -1;
    // A handful of attempts: a clash needs a leftover of an earlier process
    // with the same id, so more would only hide a real problem.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temp = target.path.parent_path() /
               ("." + target.path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(tempCounter.fetch_add(1)));
        fd = createReplacement(temp, target);
        if (fd < 0 && errno != EEXIST)
            return {ReplaceStep::Create, lastError()};
    }
    if (fd < 0)
        return {ReplaceStep::Create, std::make_error_code(std::errc::file_exists)};

    errno = 0;
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    auto writeError = written ? std::error_code{} : lastError();
    if (::close(fd) != 0 && written)
    {
        written = false;
        writeError = lastError();
    }
    if (!written)
    {
        ::unlink(temp.c_str());
        return {ReplaceStep::Write, writeError};
    }
    if (std::rename(temp.c_str(), target.path.c_str()) != 0)
    {
        const auto renamed = lastError();
        ::unlink(temp.c_str());
        return {ReplaceStep::Rename, renamed};
    }
    return {};
}

} // namespace sst::plugininfra::files
