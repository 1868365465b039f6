#pragma once

// Temporary folders for tests: each is fresh, below the system's temporary
// folder, and removed with its contents when the object goes.

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace drevani_test
{

class TempFolder
{
  public:
    // `prefix` starts the folder's name, so leftovers tell which test made them.
    explicit TempFolder(const std::string &prefix = "drevani-test");
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return root; }

  private:
    std::filesystem::path root;
};

// A temporary folder that is the documents folder while it lives, so no test
// touches the user's real defaults file or patches.
class TempDocuments : public TempFolder
{
  public:
    explicit TempDocuments(const std::string &prefix = "drevani-test-documents");
    ~TempDocuments();

    // The product's own folder below the documents folder.
    std::filesystem::path productFolder() const;
    // Where the editor keeps its user defaults.
    std::filesystem::path defaultsFile() const;
};

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path &p);
// Replaces the file with `text`, creating its folder first.
void writeFile(const std::filesystem::path &p, const std::string &text);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> namesIn(const std::filesystem::path &folder);

// Sets the process's umask while it lives.
class Umask
{
  public:
    explicit Umask(mode_t mask);
    ~Umask();
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

  private:
    mode_t saved;
};

} // namespace drevani_test
