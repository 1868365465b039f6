#pragma once

// A fresh folder below the system's temporary folder, removed with its
// contents when the test ends; the documents folder points into it while it
// lives, so no test touches the user's real defaults file.

#include <filesystem>
#include <string>

namespace kestrivale::drevani::uitest
{

class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return root; }
    // Where the editor keeps its user defaults below this folder.
    std::filesystem::path defaultsFile() const;

  private:
    std::filesystem::path root;
};

std::string readFile(const std::filesystem::path &p);
void writeFile(const std::filesystem::path &p, const std::string &text);

} // namespace kestrivale::drevani::uitest
