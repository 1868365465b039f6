/*
 * Lists the factory patches embedded in the binary and the user patch files on disk, and loads
 * either into a Patch. Each load reads text, parses it with fromState and goes through
 * queueLoaded, which queues the whole patch for the audio side and then tells onPresetLoaded.
 * Saving rewrites the file and rescans, so userPatches follows the disk.
 */
#include "presets/preset-manager.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <cmrc/cmrc.hpp>
#include <sst/plugininfra/paths.h>
#include <sst/plugininfra/replace_file.h>

#include "engine/log.h"
#include "presets/patch-file-order.h"

CMRC_DECLARE(drevani_patches);

namespace kestrivale::drevani::presets
{
namespace fs = std::filesystem;

namespace
{
const std::string factoryRoot{"resources/factory_patches"};
const std::string patchExtension{".drevani"};

// Walks one folder for patch files. Links to folders are followed; each
// folder is entered once, so a link back up the tree cannot loop forever.
// Unreadable folders throw filesystem_error to the caller.
void collectPatchFiles(const fs::path &folder, const fs::path &root, std::set<fs::path> &visited,
                       std::vector<fs::path> &found)
{
    // fs::status follows links, so a link to a folder counts as a folder; a missing path returns
    // quietly.
    if (!fs::is_directory(fs::status(folder)))
        return;
    std::error_code ec;
    // Canonical paths resolve links, so two routes to one folder share one key; when canonical
    // fails the folder is walked without being recorded.
    auto real = fs::canonical(folder, ec);
    if (!ec && !visited.insert(real).second)
        return;
    for (const auto &entry : fs::directory_iterator(folder))
    {
        const auto &path = entry.path();
        if (path.filename() == "." || path.filename() == "..")
            continue;
        // The entry's status follows links too, so linked files and folders are treated as what
        // they point to.
        auto status = entry.status();
        if (fs::is_directory(status))
            collectPatchFiles(path, root, visited, found);
        else if (fs::is_regular_file(status) && path.extension() == patchExtension)
            found.push_back(path.lexically_relative(root));
    }
}
} // namespace

PresetManager::PresetManager(const clap_host *h) : host(h)
{
    try
    {
        productFolder = sst::plugininfra::paths::bestDocumentsVendorFolderPathFor("Kestrivale",
                                                                                  "DrevaniReverb");
        // Without a host nothing will be loaded or saved: leave the disk alone.
        if (host)
            fs::create_directories(productFolder);
        userPatchFolder = productFolder / "Patches";
        if (host)
            fs::create_directories(userPatchFolder);
    }
    catch (const fs::filesystem_error &e)
    {
        // If the throw came before userPatchFolder was set, it stays empty and rescanUserPresets
        // lists nothing.
        logLine("Unable to create user dir ", e.what());
    }
    scanFactoryPatches();
    rescanUserPresets();
}

void PresetManager::scanFactoryPatches()
{
    try
    {
        // The factory set lives in the binary, so listing it needs no disk access.
        auto set = cmrc::drevani_patches::get_filesystem();
        for (auto &&category : set.iterate_directory(factoryRoot))
        {
            // Only folders under the root are categories; loose files there are skipped.
            if (category.is_file())
                continue;
            std::vector<std::string> names;
            for (auto &&entry : set.iterate_directory(factoryRoot + "/" + category.filename()))
                names.push_back(entry.filename());
            // Natural order puts "Hall 2" before "Hall 10".
            std::sort(names.begin(), names.end(), naturalLess);
            factoryPatchNames[category.filename()] = std::move(names);
        }
        factoryPatches.clear();
        // The map iterates categories in string order, so factoryPatches lists categories by name
        // and each category's names in natural order.
        for (const auto &[category, names] : factoryPatchNames)
            for (const auto &name : names)
                factoryPatches.emplace_back(category, name);
    }
    catch (const std::exception &e)
    {
        logLine(e.what());
    }
}

void PresetManager::rescanUserPresets()
{
    // Cleared first, so a folder that was never set up leaves an empty list.
    userPatches.clear();
    if (userPatchFolder.empty())
        return;
    std::vector<fs::path> found;
    std::set<fs::path> visited;
    try
    {
        collectPatchFiles(userPatchFolder, userPatchFolder, visited, found);
    }
    catch (const fs::filesystem_error &)
    {
        // An unreadable folder ends the scan; what was found so far stays,
        // in the order found.
        userPatches = std::move(found);
        return;
    }
    std::sort(found.begin(), found.end(), userPatchLess);
    userPatches = std::move(found);
}

bool PresetManager::saveUserPresetDirect(Patch &patch, const fs::path &file)
{
    // The rescan runs even after a failed save, and the result reported is the save's own.
    const bool saved{sst::plugininfra::files::replaceFileContents(file, patch.toState())};
    rescanUserPresets();
    return saved;
}

bool PresetManager::loadUserPresetDirect(Patch &patch, MainToAudioRing &mainToAudio,
                                         const fs::path &file)
{
    std::string text;
    try
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        // A folder opens but fails its first read, which the library
        // reports by throwing.
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reaching the end sets eof and fail, which are normal here; only bad marks a read error.
        if (in.bad())
            return false;
    }
    catch (const std::exception &)
    {
        return false;
    }
    // A file that is no patch of ours changes nothing: the reader reports
    // it and leaves the patch as it was.
    if (!patch.fromState(text))
        return false;
    // The load name is the file stem: "Warm Hall.drevani" gives "Warm Hall".
    return queueLoaded(patch, mainToAudio, file.stem().string());
}

bool PresetManager::loadFactoryPreset(Patch &patch, MainToAudioRing &mainToAudio,
                                      const std::string &category, const std::string &name)
{
    try
    {
        auto set = cmrc::drevani_patches::get_filesystem();
        auto file = set.open(factoryRoot + "/" + category + "/" + name);
        if (!patch.fromState(std::string(file.begin(), file.end())))
            return false;
        // A pair that is not in the scanned list is not queued.
        if (std::find(factoryPatches.begin(), factoryPatches.end(),
                      std::make_pair(category, name)) == factoryPatches.end())
            return false;
        // "Bright.drevani" gives "Bright"; without the extension find returns npos and substr
        // keeps the whole name.
        return queueLoaded(patch, mainToAudio, name.substr(0, name.find(patchExtension)));
    }
    catch (const std::exception &e)
    {
        logLine(e.what());
        return false;
    }
}

bool PresetManager::loadInit(Patch &patch, MainToAudioRing &mainToAudio)
{
    patch.resetToInit();
    return queueLoaded(patch, mainToAudio, "Init");
}

bool PresetManager::queueLoaded(Patch &patch, MainToAudioRing &mainToAudio,
                                const std::string &loadName)
{
    if (!sendEntirePatchToAudio(patch, mainToAudio, loadName))
        return false;
    // Called only once the group is queued, so listeners never hear of a load the audio side will
    // not receive.
    if (onPresetLoaded)
        onPresetLoaded(loadName);
    return true;
}
} // namespace kestrivale::drevani::presets
