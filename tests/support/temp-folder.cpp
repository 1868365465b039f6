/*
 * Creates uniquely named folders under the system temporary directory and removes them recursively
 * on destruction. TempDocuments also sets the plug-in paths library's documents-folder override to
 * its own folder for its lifetime. The file also holds small file helpers and a scoped umask that
 * puts back the previous mask.
 */
#include "support/temp-folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include "sst/plugininfra/paths.h"

namespace drevani_test
{

TempFolder::TempFolder(const std::string &prefix)
{
    std::random_device rd;
    std::ostringstream name;
    // The prefix, a dash, then two random_device draws in hex, e.g. "drevani-test-" followed by
    // hex digits.
    name << prefix << '-' << std::hex << rd() << rd();
    root = std::filesystem::temp_directory_path() / name.str();
    // create_directory returns false when the path already exists, so a name clash throws instead
    // of sharing another test's folder.
    if (!std::filesystem::create_directory(root))
        throw std::runtime_error("temporary folder exists already: " + root.string());
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // The error_code overload swallows removal failures, so the destructor never throws.
    std::filesystem::remove_all(root, ec);
}

TempDocuments::TempDocuments(const std::string &prefix) : TempFolder(prefix)
{
    // The base constructor has already created the folder that becomes the override.
    sst::plugininfra::paths::setDocumentsFolderOverride(path());
}

TempDocuments::~TempDocuments()
{
    // Clears the override outright; it does not restore any earlier one.
    sst::plugininfra::paths::setDocumentsFolderOverride(std::nullopt);
}

std::filesystem::path TempDocuments::productFolder() const
{
    return path() / "Kestrivale" / "DrevaniReverb";
}

std::filesystem::path TempDocuments::defaultsFile() const
{
    return productFolder() / "DrevaniReverbUserDefaults.xml";
}

std::string readFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path &p, const std::string &text)
{
    // Missing parent folders are made first, so a file can be written into a product folder that
    // does not exist yet.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// umask returns the mask it replaces, which is kept for the destructor.
Umask::Umask(mode_t mask) : saved(::umask(mask)) {}

Umask::~Umask()
{
    ::umask(saved);
}

} // namespace drevani_test
