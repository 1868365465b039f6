/*
 * Makes a uniquely named folder under the system temporary directory and points the documents
 * folder at it. The destructor clears that override before removing the whole tree, and two small
 * helpers read and write whole files in binary mode.
 */
#include "temp-folder.h"

#include <fstream>
#include <random>
#include <sstream>

#include "sst/plugininfra/paths.h"

namespace kestrivale::drevani::uitest
{

TempFolder::TempFolder()
{
    std::random_device rd;
    std::ostringstream name;
    // The name joins two random_device values in hex, so two test runs are unlikely to share a
    // folder.
    name << "drevani-ui-test-" << std::hex << rd() << rd();
    root = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(root);
    sst::plugininfra::paths::setDocumentsFolderOverride(root);
}

TempFolder::~TempFolder()
{
    sst::plugininfra::paths::setDocumentsFolderOverride(std::nullopt);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ec);
}

std::filesystem::path TempFolder::defaultsFile() const
{
    return root / "Kestrivale" / "DrevaniReverb" / "DrevaniReverbUserDefaults.xml";
}

std::string readFile(const std::filesystem::path &p)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path &p, const std::string &text)
{
    // Missing parent folders are created first, and any existing content is truncated.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace kestrivale::drevani::uitest
