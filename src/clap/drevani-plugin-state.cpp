// The host's state save and load: the engine's patch as one line of XML and
// a zero byte. Both run on the host's main thread while the audio side may
// be processing; the engine does the audio side's share of each under its
// parameter claim (Engine::prepareStateSave, Engine::loadPatch), so neither
// waits for a block.

#include <cstdint>
#include <exception>
#include <string>

#include <clap/ext/params.h>
#include <sst/plugininfra/patch-support/patch_base.h>

#include "drevani-plugin.h"

namespace kestrivale::drevani::clapimpl
{
namespace
{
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

bool saveState(Engine &e, const clap_ostream *stream)
{
    // Built before the engine's claim is taken, so the claim covers only the
    // engine's own work: the queued messages, settling the ramps, the editor
    // refresh and copying the values. None of it allocates or waits for a
    // block.
    Patch settled;
    e.prepareStateSave(settled);
    const std::string text = settled.toState();
    // The zero byte after the text is part of the state.
    bool written = writeAll(stream, text.c_str(), text.size() + 1);

    // Lowered after every save, whatever the outcome (Engine::readyForStream).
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
        return saveState(*engine, stream);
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
