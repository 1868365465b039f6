#include "engine/log.h"

#include "sst/plugininfra/version_information.h"

namespace kestrivale::drevani
{

std::string fileTrunc(const std::string &path)
{
    const std::string root{sst::plugininfra::VersionInformation::cmake_source_dir};
    auto p = path.find(root);
    if (root.empty() || p == std::string::npos)
        return path;
    // Skip the separator after the root; a path ending at the root gives "".
    auto from = p + root.size() + 1;
    return from >= path.size() ? std::string{} : path.substr(from);
}

} // namespace kestrivale::drevani
