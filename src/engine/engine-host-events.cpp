#include "engine/engine.h"

#include <clap/ext/params.h>

// Host gesture and value events of editor edits: pushed straight to the
// host's list when the drain has one, else owed (folded per parameter) to
// the next drain that has one.

namespace kestrivale::drevani
{

namespace
{
// Events go out at time 0: a flush has no other, and a block hands them
// over before its first frame.
clap_event_header coreHeader(std::uint32_t size, std::uint16_t type)
{
    return {size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void pushGesture(const clap_output_events *out, std::uint16_t type, std::uint32_t paramId)
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    clap_event_param_gesture ev{};
    ev.header = coreHeader(sizeof(ev), type);
    ev.param_id = paramId;
    out->try_push(out, &ev.header);
}

void pushParamValue(const clap_output_events *out, Param &p, std::uint32_t paramId, float value)
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    clap_event_param_value ev{};
    ev.header = coreHeader(sizeof(ev), CLAP_EVENT_PARAM_VALUE);
    ev.param_id = paramId;
    ev.cookie = &p;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = static_cast<double>(value);
    out->try_push(out, &ev.header);
}
} // namespace

void Engine::pushGestureEvent(const clap_output_events *out, bool begin, std::uint32_t paramId)
{
    if (out != nullptr)
        pushGesture(out, begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END,
                    paramId);
    else
        oweGesture(paramId, begin);
}

void Engine::pushValueEvent(const clap_output_events *out, Param &p, float value)
{
    if (out != nullptr)
    {
        pushParamValue(out, p, p.meta.id, value);
        return;
    }
    auto i = indexOf(p);
    if (i >= owedHostEvents.size())
        return;
    owedHostEvents[i].hasValue = true;
    owedHostEvents[i].value = value;
    hostEventsOwed = true;
}

void Engine::oweGesture(std::uint32_t paramId, bool begin) noexcept
{
    auto it = patch.paramMap.find(paramId);
    if (it == patch.paramMap.end())
        return;
    auto i = indexOf(*it->second);
    if (i >= owedHostEvents.size())
        return;
    auto &o = owedHostEvents[i];
    if (begin)
    {
        // A begin right after an owed end reopens that gesture: one gesture
        // for the host instead of two.
        if (o.end)
            o.end = false;
        else
            o.begin = true;
    }
    else if (o.begin)
        o.end = true;
    else
        o.endEarlierGesture = true;
    hostEventsOwed = true;
}

void Engine::payOwedHostEvents(const clap_output_events *out)
{
    hostEventsOwed = false;
    for (std::size_t i = 0; i < owedHostEvents.size(); ++i)
    {
        auto o = owedHostEvents[i];
        owedHostEvents[i] = {};
        auto &p = *patch.params[i];
        auto id = p.meta.id;
        if (o.endEarlierGesture && !o.begin)
        {
            // Values of the gesture the host saw begin, then its end.
            if (o.hasValue)
                pushParamValue(out, p, id, o.value);
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, id);
            continue;
        }
        if (o.endEarlierGesture)
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, id);
        if (o.begin)
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, id);
        if (o.hasValue)
            pushParamValue(out, p, id, o.value);
        if (o.end)
            pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, id);
    }
}

void Engine::dropOwedValues() noexcept
{
    bool owed = false;
    for (auto &o : owedHostEvents)
    {
        o.hasValue = false;
        // A gesture the host has not seen begin and that already ended
        // carried only values: nothing is left of it.
        if (o.begin && o.end)
            o.begin = o.end = false;
        owed = owed || o.endEarlierGesture || o.begin || o.end;
    }
    hostEventsOwed = owed;
}

void Engine::requestHostFlush() const
{
    if (host == nullptr || host->get_extension == nullptr)
        return;
    auto *params =
        static_cast<const clap_host_params *>(host->get_extension(host, CLAP_EXT_PARAMS));
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush(host);
}

} // namespace kestrivale::drevani
