#include "engine/engine.h"

#include <cstring>
#include <thread>

#include <clap/ext/params.h>

#include "engine/log.h"
#include "engine/param-range.h"
#include "presets/patch-name-pool.h"

// The main-to-audio drain and everything it does: host gesture and value
// events, editor reports, full refreshes, rescans and the state-save
// preparation.

namespace kestrivale::drevani
{

namespace
{
void pushGesture(const clap_output_events *out, std::uint16_t type, std::uint32_t paramId)
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    clap_event_param_gesture ev{};
    ev.header.size = sizeof(ev);
    ev.header.time = 0;
    ev.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    ev.header.type = type;
    ev.header.flags = 0;
    ev.param_id = paramId;
    out->try_push(out, &ev.header);
}

void pushParamValue(const clap_output_events *out, Param &p, std::uint32_t paramId, float value)
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    clap_event_param_value ev{};
    ev.header.size = sizeof(ev);
    ev.header.time = 0;
    ev.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    ev.header.type = CLAP_EVENT_PARAM_VALUE;
    ev.header.flags = 0;
    ev.param_id = paramId;
    ev.cookie = &p;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = static_cast<double>(value);
    out->try_push(out, &ev.header);
}

void copyName(char (&dest)[256], const char *text)
{
    std::memset(dest, 0, sizeof(dest));
    if (text != nullptr)
        std::memcpy(dest, text, strnlen(text, sizeof(dest) - 1));
}
} // namespace

void Engine::processUIQueue(const clap_output_events *out)
{
    if (!claimForAudio())
        return; // the main thread is preparing a save; the next block drains
    applyDeferredAutomation();
    drainMainToAudio(out);
    releaseFromAudio();
}

void Engine::drainMainToAudio(const clap_output_events *out)
{
    // Most drains find no refresh owed; a plain load spares them the locked
    // exchange.
    bool refreshWasPending =
        fullRefreshPending.load(std::memory_order_relaxed) && fullRefreshPending.exchange(false);
    if (refreshWasPending && !pushFullUIRefresh())
        fullRefreshPending.store(true);

    while (auto msg = mainToAudio.pop())
        handleMessage(*msg, refreshWasPending, out);
}

void Engine::handleMessage(const MainToAudioMsg &msg, bool refreshWasPending, const clap_output_events *out)
{
    auto findParam = [this](std::uint32_t id) -> Param * {
        auto it = patch.paramMap.find(id);
        return it == patch.paramMap.end() ? nullptr : it->second;
    };

    switch (msg.type)
    {
    case MainToAudioMsg::kFullRefresh:
        if (!refreshWasPending && !pushFullUIRefresh())
            fullRefreshPending.store(true);
        break;
    case MainToAudioMsg::kSetValue:
        if (auto *p = findParam(msg.paramId))
        {
            float v = msg.value;
            if (limitToRange(*p, v))
                setValueFromEdit(*p, v, out);
        }
        break;
    case MainToAudioMsg::kSetValueSilently:
        if (auto *p = findParam(msg.paramId))
        {
            float v = msg.value;
            if (limitToRange(*p, v))
            {
                p->value = v;
                markChanged();
            }
        }
        break;
    case MainToAudioMsg::kBeginGesture:
        ++editGestureCount;
        pushGesture(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, msg.paramId);
        break;
    case MainToAudioMsg::kEndGesture:
        --editGestureCount;
        pushGesture(out, CLAP_EVENT_PARAM_GESTURE_END, msg.paramId);
        break;
    case MainToAudioMsg::kStopAudio:
        if (editLag.active)
        {
            editLag.current = editLag.target;
            if (editLag.dest != nullptr)
                editLag.dest->value = editLag.target;
            editLag.active = false;
            editLag.dest = nullptr;
        }
        audioRunning = false;
        break;
    case MainToAudioMsg::kStartAudio:
        audioRunning = true;
        break;
    case MainToAudioMsg::kSetPatchName:
    {
        copyName(patch.name, msg.text);
        presets::PatchNamePool::release(msg.text); // copied: the slot may be reused
        currentNameSlot = -1;
        AudioToUIMsg r{};
        r.type = AudioToUIMsg::kPatchName;
        r.text = nameForReport(reportsPushed);
        if (r.text != nullptr)
            report(r);
        else
            fullRefreshPending.store(true);
        break;
    }
    case MainToAudioMsg::kPatchIsClean:
    {
        patch.dirty = false;
        AudioToUIMsg r{};
        r.type = AudioToUIMsg::kChangedFlag;
        r.paramId = 0;
        report(r);
        break;
    }
    case MainToAudioMsg::kSnapSmoothing:
        fullRefreshPending.store(true);
        // List membership stays: advanceRamps drops the settled entries.
        for (auto *p : patch.params)
        {
            float v = p->value;
            p->lag.current = v;
            p->lag.target = v;
            p->lag.step = 0.f;
            p->lag.active = false;
        }
        break;
    case MainToAudioMsg::kRequestRescan:
    {
        requestParamRescan.exchange(true);
        AudioToUIMsg r{};
        r.type = AudioToUIMsg::kParamsChanged;
        report(r);
        if (host != nullptr && host->request_callback != nullptr)
            host->request_callback(host);
        break;
    }
    case MainToAudioMsg::kEditorOpen:
        sendDelayTimes = msg.paramId != 0;
        break;
    case MainToAudioMsg::kPrepareForStream:
        prepForStreamClaimed();
        leaveLogNote(LogNote::kReadyForStream, nullptr);
        break;
    default:
        break;
    }
}

void Engine::setValueFromEdit(Param &p, float value, const clap_output_events *out)
{
    if (editGestureCount == 0)
        leaveLogNote(LogNote::kUnboundEdit, &p);

    if (p.meta.type != sst::basic_blocks::params::ParamMetaData::FLOAT)
    {
        p.value = value;
    }
    else if (editLag.active && editLag.dest == &p)
    {
        editLag.target = value;
        editLag.step = (editLag.target - editLag.current) * editLag.rate;
    }
    else
    {
        if (editLag.active && editLag.dest != nullptr)
            editLag.dest->value = editLag.target;
        editLag.current = p.value;
        editLag.dest = &p;
        editLag.target = value;
        editLag.step = (editLag.target - editLag.current) * editLag.rate;
        editLag.active = true;
        rampsMayRun = true;
    }

    pushParamValue(out, p, p.meta.id, value);
    markChanged();
}

void Engine::markChanged()
{
    if (patch.dirty)
        return;
    patch.dirty = true;
    AudioToUIMsg r{};
    r.type = AudioToUIMsg::kChangedFlag;
    r.paramId = 1;
    report(r);
}

bool Engine::pushFullUIRefresh()
{
    constexpr std::size_t kCount = Patch::numParams + 3;
    // Check first: a refresh that cannot go out should not hold a name copy.
    if (audioToUI.freeSpace() < kCount)
        return false;
    AudioToUIMsg msgs[kCount]{};
    std::size_t n = 0;
    for (auto *p : patch.params)
    {
        if (n >= Patch::numParams)
            break;
        msgs[n].type = AudioToUIMsg::kParamValue;
        msgs[n].paramId = p->meta.id;
        msgs[n].value = p->value;
        ++n;
    }
    msgs[n].type = AudioToUIMsg::kPatchName;
    msgs[n].text = nameForReport(reportsPushed + n);
    if (msgs[n].text == nullptr)
        return false;
    ++n;
    msgs[n].type = AudioToUIMsg::kChangedFlag;
    msgs[n].paramId = patch.dirty ? 1 : 0;
    ++n;
    msgs[n].type = AudioToUIMsg::kSampleRate;
    msgs[n].value = static_cast<float>(sampleRate);
    ++n;
    if (!audioToUI.pushGroup(msgs, n))
        return false;
    reportsPushed += n;
    return true;
}

void Engine::prepForStream()
{
    for (;;)
    {
        int expected = kOwnerNone;
        if (paramStateOwner.compare_exchange_strong(expected, kOwnerMain, std::memory_order_acquire,
                                                    std::memory_order_relaxed))
        {
            prepForStreamClaimed();
            paramStateOwner.store(kOwnerNone, std::memory_order_release);
            logLine("Ready for Stream");
            return;
        }
        // The audio side is inside a block or flush right now; it may be
        // draining the save's own request.
        if (readyForStream.load(std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
}

void Engine::prepForStreamClaimed()
{
    if (editLag.active)
    {
        if (editLag.dest != nullptr)
            editLag.dest->value = editLag.target;
        editLag.current = editLag.target;
        editLag.active = false;
        editLag.dest = nullptr;
    }
    for (Param *p = smoothingHead; p != nullptr; p = p->smoothNext)
    {
        p->lag.current = p->lag.target;
        p->lag.step = 0.f;
        p->lag.active = false;
        p->value = p->lag.target;
    }
    clearSmoothingList();
    patch.dirty = false;
    fullRefreshPending.exchange(true);
    readyForStream.exchange(true);
}

void Engine::onMainThread()
{
    while (auto note = logNotes.pop())
    {
        if (note->kind == LogNote::kReadyForStream)
            logLine("Ready for Stream");
        else if (note->param != nullptr)
            logLine("Non-begin/end bound param edit for '", note->param->meta.name, "'");
    }
    if (auto dropped = logNotesDropped.exchange(0, std::memory_order_relaxed); dropped > 0)
        logLine(dropped, " log lines dropped: the host did not call on_main_thread while they waited");

    bool expected = true;
    if (!requestParamRescan.compare_exchange_strong(expected, false))
        return;
    if (host == nullptr || host->get_extension == nullptr)
        return;
    auto *params = static_cast<const clap_host_params *>(host->get_extension(host, CLAP_EXT_PARAMS));
    if (params != nullptr && params->rescan != nullptr)
        params->rescan(host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
}

void Engine::leaveLogNote(LogNote::Kind kind, const Param *param)
{
    if (!logNotes.push(LogNote{kind, param}))
    {
        // The callback asked for with the first waiting note is still due.
        logNotesDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback(host);
}

void Engine::report(const AudioToUIMsg &msg)
{
    if (audioToUI.push(msg))
        ++reportsPushed;
    else if (msg.type != AudioToUIMsg::kDelayTimes)
        fullRefreshPending.store(true);
}

const char *Engine::nameForReport(std::uint64_t reportSequence)
{
    auto popped = reportsPushed - audioToUI.size();
    auto isFree = [&](const ReportName &n) { return !n.used || popped >= n.lastUse + 2; };

    int slot = currentNameSlot;
    if (slot < 0)
    {
        for (std::size_t i = 0; i < kReportNameSlots && slot < 0; ++i)
            if (isFree(reportNames[i]))
                slot = static_cast<int>(i);
        if (slot < 0)
            return nullptr;
        copyName(reportNames[slot].text, patch.name);
        currentNameSlot = slot;
    }
    reportNames[slot].used = true;
    reportNames[slot].lastUse = reportSequence;
    return reportNames[slot].text;
}

} // namespace kestrivale::drevani
