// The host's state save and load: the engine's patch as one line of XML and
// a zero byte. Both run on the host's main thread while the audio side may
// be processing, so the save asks the audio side to bring the patch to rest
// and the load hands the restored patch over as messages.

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include <clap/ext/params.h>
#include <sst/plugininfra/patch-support/patch_base.h>

#include "drevani-plugin.h"

namespace kestrivale::drevani::clapimpl
{
namespace
{
// The audio side answers within one block or flush; five polls of 4 ms keep
// the host's main thread waiting at most 20 ms when it does not.
constexpr int answerPolls{5};
constexpr auto answerPollInterval{std::chrono::milliseconds(4)};

// A stream that keeps taking nothing is given this many chances before the
// save counts as failed, so a stuck host cannot hold the main thread forever.
constexpr int zeroWriteLimit{64};

// Hands every byte to the stream, as often as it needs. False on an error
// or a stream that stops taking bytes.
bool writeAll(const clap_ostream *stream, const char *data, uint64_t size)
{
    int zeroWrites{0};
    while (size > 0)
    {
        auto n = stream->write(stream, data, size);
        if (n < 0 || static_cast<uint64_t>(n) > size)
            return false;
        if (n == 0)
        {
            if (++zeroWrites >= zeroWriteLimit)
                return false;
            continue;
        }
        zeroWrites = 0;
        data += n;
        size -= static_cast<uint64_t>(n);
    }
    return true;
}

template <typename HostProxy>
bool saveState(Engine &e, const HostProxy &host, bool active, const clap_ostream *stream)
{
    // Built before the engine's state is held: holding it lasts only as long
    // as copying the values.
    Patch settled;

    // The request is the preparation followed by a second message: the
    // audio side handles a ring's messages one after the other, so once the
    // ring is empty the preparation of this very save is complete. (This
    // thread is the ring's only producer and is busy here, so nothing else
    // is queued meanwhile.)
    const MainToAudioMsg request[2] = {{MainToAudioMsg::kPrepareForStream, 0, 0.f, nullptr},
                                       {MainToAudioMsg::kPatchIsClean, 0, 0.f, nullptr}};
    bool queued = e.mainToAudio.pushGroup(request, 2);
    if (queued && host.canUseParams())
        host.paramsRequestFlush();
    // Inactive, the audio side's work is this thread's and nothing else will
    // drain the ring before the state is written.
    bool answered = false;
    if (active)
    {
        answered = queued && e.mainToAudio.size() == 0;
        for (int i = 0; queued && !answered && i < answerPolls; ++i)
        {
            std::this_thread::sleep_for(answerPollInterval);
            answered = e.mainToAudio.size() == 0;
        }
    }
    // No answer (inactive, or a host that keeps the plug-in active but
    // processes only while playing): the audio side's work is done here,
    // request included. Host events of queued edits are kept for the host's
    // next flush.
    if (!answered)
        e.catchUpOnMainThread(true);
    if (!queued)
        e.prepForStream();

    // Targets, not ramp positions: what the user and the host last set.
    e.copySettledPatch(settled);
    const std::string text = settled.toState();
    // The zero byte after the text is part of the state.
    bool written = writeAll(stream, text.c_str(), text.size() + 1);

    e.readyForStream.exchange(false);
    return written;
}
} // namespace

bool DrevaniPlugin::stateSave(const clap_ostream *stream) noexcept
{
    if (!stream || !stream->write)
        return false;
    // Only running out of memory throws here; the host gets a failed save.
    try
    {
        return saveState(*engine, _host, isActive(), stream);
    }
    catch (const std::exception &)
    {
        engine->readyForStream.exchange(false);
        return false;
    }
}

bool DrevaniPlugin::stateLoad(const clap_istream *stream) noexcept
{
    // A state that cannot be read, or that is no state of this plug-in,
    // fails the load and leaves the present settings alone.
    try
    {
        Patch loaded;
        if (!sst::plugininfra::patch_support::inStreamToPatch(stream, loaded))
            return false;
        // Applied at once, whether or not audio runs: the host reads the
        // values back and may save before it ever processes.
        engine->loadPatch(loaded);
    }
    catch (const std::exception &)
    {
        return false;
    }

    if (_host.canUseParams())
    {
        _host.paramsRescan(CLAP_PARAM_RESCAN_VALUES);
        _host.paramsRequestFlush();
    }
    return true;
}
} // namespace kestrivale::drevani::clapimpl
