/*
 * Resolves per-user folders: home from $HOME or else the password database, and documents as
 * home/Documents when that is a directory, else home, with product and vendor subfolders appended.
 * A mutex-guarded override, set through setDocumentsFolderOverride, replaces the documents folder
 * for every later call until std::nullopt clears it.
 */
#include "sst/plugininfra/paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace sst::plugininfra::paths
{
namespace fs = std::filesystem;

namespace
{
// Guarded so a test hook set on one thread is seen whole on another.
std::mutex overrideMutex;
std::optional<fs::path> documentsOverride;

std::optional<fs::path> currentOverride()
{
    std::lock_guard<std::mutex> lock(overrideMutex);
    // A copy is returned, so the caller keeps using it after the lock is released, even while a
    // setter replaces the stored path.
    return documentsOverride;
}

std::optional<fs::path> homeFromPasswordDatabase()
{
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // The limit is only a hint; 16 KiB covers every real entry.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A zero return with found left null means no entry for this uid; an empty home field counts
    // as none.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir)
        return std::nullopt;
    return fs::path(found->pw_dir);
}
} // namespace

fs::path homePath()
{
    // An empty HOME counts as unset.
    if (const auto *home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    if (auto home = homeFromPasswordDatabase())
        return *home;
    throw fs::filesystem_error("no home folder for this user",
                               std::make_error_code(std::errc::no_such_file_or_directory));
}

fs::path bestDocumentsFolderPath()
{
    if (auto o = currentOverride())
        return *o;
    auto home = homePath();
    std::error_code ec;
    // Errors land in ec rather than throwing, so an unreadable Documents falls back to home.
    if (fs::is_directory(home / "Documents", ec))
        return home / "Documents";
    return home;
}

fs::path bestDocumentsFolderPathFor(const std::string &productName)
{
    return bestDocumentsFolderPath() / productName;
}

fs::path bestDocumentsVendorFolderPathFor(const std::string &vendorName,
                                          const std::string &productName)
{
    return bestDocumentsFolderPath() / vendorName / productName;
}

void setDocumentsFolderOverride(std::optional<fs::path> folder)
{
    std::lock_guard<std::mutex> lock(overrideMutex);
    documentsOverride = std::move(folder);
}
} // namespace sst::plugininfra::paths
