#pragma once

// Where the plug-in keeps per-user files. Nothing here creates a folder.

#include <filesystem>
#include <optional>
#include <string>

namespace sst::plugininfra::paths
{
// The user's home folder: $HOME, else the password database's entry.
// Throws std::filesystem::filesystem_error when neither names a folder.
std::filesystem::path homePath();

// The user's documents folder: ~/Documents when it is a folder, else home
// itself (many Linux desktops have no Documents folder).
std::filesystem::path bestDocumentsFolderPath();

// bestDocumentsFolderPath() / productName.
std::filesystem::path bestDocumentsFolderPathFor(const std::string &productName);

// bestDocumentsFolderPath() / vendorName / productName.
std::filesystem::path bestDocumentsVendorFolderPathFor(const std::string &vendorName,
                                                       const std::string &productName);

// Tests point the documents folder at a folder of their own; std::nullopt
// restores the real one. Safe from any thread.
void setDocumentsFolderOverride(std::optional<std::filesystem::path> folder);
} // namespace sst::plugininfra::paths
