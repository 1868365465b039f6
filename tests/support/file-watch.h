#pragma once

// Watches one folder, through inotify, for files created in it and for
// changes of their attributes. A file's mode changes only through a chmod,
// which the watch sees, so a file created and renamed away without one had
// its final mode from its creation on.

#include <filesystem>
#include <set>
#include <string>

namespace drevani_test
{

class FolderWatch
{
  public:
    // Throws std::runtime_error when the folder cannot be watched.
    explicit FolderWatch(const std::filesystem::path &folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    struct Seen
    {
        std::set<std::string> created;           // names, in the folder
        std::set<std::string> attributesChanged; // mode, owner or times
    };
    // What happened since the last call; waits for nothing.
    Seen take();

  private:
    int fd{-1};
};

} // namespace drevani_test
