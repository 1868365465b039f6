#include "engine/engine.h"
#include "engine/log.h"
#include "engine/patch-name-pool.h"
#include "presets/preset-manager.h"

namespace kestrivale::drevani::presets
{
bool PresetManager::sendEntirePatchToAudio(Patch &patch, MainToAudioRing &ring,
                                           const std::string &name, const clap_host *host,
                                           const clap_host_params *hostParams)
{
    if (!host)
        return false;
    if (!hostParams && host->get_extension)
        hostParams =
            static_cast<const clap_host_params *>(host->get_extension(host, CLAP_EXT_PARAMS));

    MainToAudioMsg group[Engine::kWholePatchMessages];
    Engine::wholePatchMessages(patch, nullptr, group);
    constexpr std::size_t groupSize = Engine::kWholePatchMessages;

    // The audio side handles a ring's messages one after the other, so once
    // no more than the messages that follow a group's second one are still
    // outstanding, every earlier group's name has been copied and the slots
    // this ring holds may be reused.
    bool ringDrained = ring.size() <= groupSize - 2;
    const auto *text = PatchNamePool::claim(name, &ring, ringDrained);
    if (!text)
    {
        logLine("Patch '", name, "' not loaded: every name slot still waits for the audio side");
        return false;
    }
    group[0].text = text;

    // The whole group or nothing: a partial patch would leave the audio
    // stopped or half the values applied.
    if (!ring.pushGroup(group, groupSize))
    {
        PatchNamePool::release(text);
        logLine("Patch '", name, "' not loaded: the audio side has not drained its messages");
        return false;
    }
    if (hostParams && hostParams->request_flush)
        hostParams->request_flush(host);
    return true;
}

bool PresetManager::sendEntirePatchToAudio(Patch &patch, MainToAudioRing &ring,
                                           const std::string &name)
{
    if (!hostParams && host && host->get_extension)
        hostParams =
            static_cast<const clap_host_params *>(host->get_extension(host, CLAP_EXT_PARAMS));
    return sendEntirePatchToAudio(patch, ring, name, host, hostParams);
}
} // namespace kestrivale::drevani::presets
