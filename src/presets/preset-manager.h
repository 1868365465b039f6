#pragma once

// User patch files (".drevani" below the documents folder) and the embedded
// factory set, and the whole-patch queueing of their loads.
//
// Threads: everything here runs on the main thread (it touches files,
// allocates and writes the main-to-audio ring, whose producer is the main
// thread). No member is shared with the audio side.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <clap/ext/params.h>
#include <clap/host.h>
#include <sst/cpputils/ring_buffer.h>

#include "engine/engine-messages.h"
#include "engine/patch.h"

namespace kestrivale::drevani::presets
{
using MainToAudioRing = kestrivale::drevani::MainToAudioRing;

class PresetManager
{
  public:
    explicit PresetManager(const clap_host *host);
    ~PresetManager() = default;
    PresetManager(const PresetManager &) = delete;
    PresetManager &operator=(const PresetManager &) = delete;

    // Rebuilds userPatches from the disk: patch files directly in the user
    // folder first, in natural order, then those in sub-folders.
    void rescanUserPresets();

    // Writes the patch to file (path used as given; a link stays a link and
    // the file it names is written) without ever leaving a half-written file
    // behind, then rescans. False when nothing was saved.
    bool saveUserPresetDirect(Patch &patch, const std::filesystem::path &file);

    // Read a patch into `patch` and queue it whole under its load name.
    // False when nothing was queued: unreadable file, a text that is no
    // patch of ours (then `patch` is untouched), no host, no room.
    bool loadUserPresetDirect(Patch &patch, MainToAudioRing &mainToAudio,
                              const std::filesystem::path &file);
    bool loadFactoryPreset(Patch &patch, MainToAudioRing &mainToAudio, const std::string &category,
                           const std::string &name);
    bool loadInit(Patch &patch, MainToAudioRing &mainToAudio);

    // Queues the whole patch for the audio side: name, stop audio, every
    // value, start audio, clean, snap the smoothing, rescan request; then
    // asks the host for a flush. All seventeen messages or none: false (and
    // nothing queued) without a host, without room on the ring, or when
    // every name slot is still waiting for the audio side. A null
    // hostParams is looked up from the host.
    static bool sendEntirePatchToAudio(Patch &patch, MainToAudioRing &ring, const std::string &name,
                                       const clap_host *host, const clap_host_params *hostParams);
    bool sendEntirePatchToAudio(Patch &patch, MainToAudioRing &ring, const std::string &name);

    std::filesystem::path productFolder;
    std::filesystem::path userPatchFolder;
    const clap_host *host{nullptr};
    std::function<void(const std::string &)> onPresetLoaded;
    std::map<std::string, std::vector<std::string>> factoryPatchNames;
    std::vector<std::pair<std::string, std::string>> factoryPatches;
    std::vector<std::filesystem::path> userPatches;
    const clap_host_params *hostParams{nullptr};

  private:
    bool queueLoaded(Patch &patch, MainToAudioRing &mainToAudio, const std::string &loadName);
    void scanFactoryPatches();
};
} // namespace kestrivale::drevani::presets
