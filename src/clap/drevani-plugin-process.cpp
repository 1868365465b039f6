// The audio road as the host sees it: process, host events and parameter
// flushes. Nothing here allocates or locks.

#include <algorithm>
#include <cstdint>

#include "sst/plugininfra/cpufeatures.h"

#include "drevani-plugin.h"

namespace kestrivale::drevani::clapimpl
{
namespace
{
// The parameter of `patch` whose address is `cookie`, when it has the id
// `id`; else null. The address is compared as a number, so a foreign cookie
// is never followed.
Param *paramAtCookie(Patch &patch, const void *cookie, clap_id id) noexcept
{
    auto &all = patch.drevaniNode.all;
    const auto first = reinterpret_cast<std::uintptr_t>(all.data());
    const auto at = reinterpret_cast<std::uintptr_t>(cookie);
    if (at < first || at - first >= sizeof(all) || (at - first) % sizeof(Param) != 0)
        return nullptr;
    auto &p = all[(at - first) / sizeof(Param)];
    return p.meta.id == id ? &p : nullptr;
}
} // namespace

clap_process_status DrevaniPlugin::process(const clap_process *process) noexcept
{
    // Denormals flushed, traps masked, round to nearest, for the whole call.
    sst::plugininfra::cpufeatures::FPUStateGuard fpuGuard;

    // Only a stereo 32-bit main output can be served; anything less is an
    // error before any event is taken or any sample written.
    if (process->audio_outputs_count == 0 || !process->audio_outputs)
        return CLAP_PROCESS_ERROR;
    const auto &outPort = process->audio_outputs[0];
    if (outPort.channel_count < 2 || !outPort.data32 || !outPort.data32[0] || !outPort.data32[1])
        return CLAP_PROCESS_ERROR;

    // No input port, or one without 32-bit channels: the engine hears silence
    // and the tail still plays.
    const float *const *inputs = nullptr;
    uint32_t channelCount = 0;
    if (process->audio_inputs_count > 0 && process->audio_inputs && process->audio_inputs[0].data32)
    {
        inputs = process->audio_inputs[0].data32;
        channelCount = std::min<uint32_t>(process->audio_inputs[0].channel_count, 2);
    }

    feeder.run(*engine, process->in_events, process->out_events, inputs, channelCount,
               outPort.data32[0], outPort.data32[1], process->frames_count,
               [this](const clap_event_header *event) { handleEvent(event); });

    return engine->isIdle() ? CLAP_PROCESS_SLEEP : CLAP_PROCESS_CONTINUE;
}

bool DrevaniPlugin::handleEvent(const clap_event_header *event) noexcept
{
    if (event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE)
        return true;
    // A short event would be read past its end.
    if (event->size < sizeof(clap_event_param_value))
        return true;
    const auto *pv = reinterpret_cast<const clap_event_param_value *>(event);

    // The cookie is the parameter itself (paramsInfo hands it out), but a
    // host's stale or foreign cookie must not be followed: it counts only when
    // it is the address of one of this patch's parameters and that parameter
    // has the event's id. Otherwise the id decides; an unknown id is ignored.
    Param *param = paramAtCookie(engine->patch, pv->cookie, pv->param_id);
    if (!param)
    {
        const auto it = engine->patch.paramMap.find(pv->param_id);
        if (it == engine->patch.paramMap.end())
            return true;
        param = it->second;
    }
    engine->handleParamValue(param, pv->param_id, static_cast<float>(pv->value));
    return true;
}

void DrevaniPlugin::paramsFlush(const clap_input_events *in, const clap_output_events *out) noexcept
{
    const uint32_t count = in->size(in);
    for (uint32_t i = 0; i < count; ++i)
        if (const auto *event = in->get(in, i))
            handleEvent(event);
    // Queued messages (editor edits and gestures, a preset manager's whole
    // patch) reach the audio side, and their host events the host with any
    // the main thread's catch-up left owed, even while no audio runs. No
    // audio is computed.
    engine->processUIQueue(out);
    // Inactive, no block will move the ramps before activation, which
    // restarts them from the present values: the host's and the editor's
    // values would be lost. Ramps exist to keep running audio smooth;
    // inactive, there is none.
    if (!isActive())
        engine->settleRamps();
}

} // namespace kestrivale::drevani::clapimpl
