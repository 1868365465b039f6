#include "engine/engine.h"

#include <cstring>

#include <clap/ext/params.h>

#include "engine/log.h"
#include "engine/param-range.h"
#include "engine/patch-name-pool.h"

// The main-to-audio drain and everything it does: edits, editor reports,
// full refreshes, rescans and the state-save preparation; and the main
// thread's share of that work (catching up, whole-patch loads, saves).

namespace kestrivale::drevani
{

namespace
{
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
        return; // the main thread holds the state; the next block drains
    applyParkedAutomation();
    drainMainToAudio(out);
    releaseFromAudio();
}

void Engine::drainMainToAudio(const clap_output_events *out)
{
    drainsDone.fetch_add(1, std::memory_order_relaxed);
    // Events owed from drains without a host list go first: they are older.
    if (out != nullptr && hostEventsOwed)
        payOwedHostEvents(out);

    // Most drains find no refresh owed; a plain load spares them the locked
    // exchange.
    bool refreshWasPending = fullRefreshPending.load(std::memory_order_relaxed);
    answerOwedRefresh();

    while (auto msg = mainToAudio.pop())
        handleMessage(*msg, refreshWasPending, out);
}

Param *Engine::findParam(std::uint32_t id) const noexcept
{
    auto it = patch.paramMap.find(id);
    return it == patch.paramMap.end() ? nullptr : it->second;
}

void Engine::handleMessage(const MainToAudioMsg &msg, bool refreshWasPending,
                           const clap_output_events *out)
{
    using M = MainToAudioMsg;
    switch (msg.type)
    {
    case M::kSetValue:
    case M::kSetValueSilently:
        handleValueMessage(msg, out);
        break;
    case M::kBeginGesture:
    case M::kEndGesture:
        handleGestureMessage(msg, out);
        break;
    case M::kStopAudio:
    case M::kStartAudio:
    case M::kSetPatchName:
    case M::kPatchIsClean:
    case M::kSnapSmoothing:
        handlePatchMessage(msg);
        break;
    case M::kFullRefresh:
    case M::kRequestRescan:
    case M::kEditorOpen:
    case M::kPrepareForStream:
        handleSessionMessage(msg, refreshWasPending);
        break;
    default:
        break;
    }
}

void Engine::handleValueMessage(const MainToAudioMsg &msg, const clap_output_events *out)
{
    auto *p = findParam(msg.paramId);
    float v = msg.value;
    if (p == nullptr || !limitToRange(*p, v))
        return;
    if (msg.type == MainToAudioMsg::kSetValueSilently)
    {
        p->value = v;
        markChanged();
        return;
    }
    setValueFromEdit(*p, v, out);
    // The editor shows what it sent; when that was out of range it must
    // learn what the host was given instead.
    if (v != msg.value)
        reportValue(msg.paramId, v);
}

void Engine::handleGestureMessage(const MainToAudioMsg &msg, const clap_output_events *out)
{
    bool begin = msg.type == MainToAudioMsg::kBeginGesture;
    editGestureCount += begin ? 1 : -1;
    pushGestureEvent(out, begin, msg.paramId);
}

void Engine::handlePatchMessage(const MainToAudioMsg &msg)
{
    switch (msg.type)
    {
    case MainToAudioMsg::kStopAudio:
        finishEditRamp();
        audioRunning = false;
        break;
    case MainToAudioMsg::kStartAudio:
        audioRunning = true;
        break;
    case MainToAudioMsg::kSetPatchName:
    {
        copyName(patch.name, msg.text);
        PatchNamePool::release(msg.text); // copied: the slot may be reused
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
            restRamp(*p, p->value);
        break;
    default:
        break;
    }
}

void Engine::handleSessionMessage(const MainToAudioMsg &msg, bool refreshWasPending)
{
    switch (msg.type)
    {
    case MainToAudioMsg::kFullRefresh:
        if (!refreshWasPending && !pushFullUIRefresh())
            fullRefreshPending.store(true);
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

    // An edit is the later word over a running automation ramp: that ramp
    // stops, so it cannot outlast the edit and settle elsewhere.
    if (p.lag.active)
        restRamp(p, value);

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
        finishEditRamp(); // another parameter's edit takes its target at once
        editLag.current = p.value;
        editLag.dest = &p;
        editLag.target = value;
        editLag.step = (editLag.target - editLag.current) * editLag.rate;
        editLag.active = true;
        rampsMayRun = true;
    }

    pushValueEvent(out, p, value);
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
        // Where each value is heading: a ramp's present step is no value
        // that the host or a save would ever see.
        msgs[n].type = AudioToUIMsg::kParamValue;
        msgs[n].paramId = p->meta.id;
        msgs[n].value = settledValue(*p);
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

void Engine::prepForStreamClaimed()
{
    settleRampsClaimed();
    patch.dirty = false;
    fullRefreshPending.exchange(true);
    readyForStream.exchange(true);
}

void Engine::catchUpOnMainThread(bool settleRamps)
{
    bool flushOwed{false};
    {
        ParamStateClaim claim(*this);
        catchUpClaimed(settleRamps);
        flushOwed = hostEventsOwed;
    }
    // What the drain owes the host goes out only in a host list: a host that
    // does not process hears of it in a flush, which it makes when asked.
    if (flushOwed)
        requestHostFlush();
}

void Engine::catchUpClaimed(bool settle)
{
    applyParkedAutomation();
    drainMainToAudio(nullptr);
    if (settle)
        settleRampsClaimed();
    answerOwedRefresh();
}

bool Engine::catchUpIfAudioSideStalls(bool active)
{
    // Running ramps are work too: a flush may have started them with no
    // block to follow. Every block with work drains, so drains count blocks.
    bool work = mainToAudio.size() != 0 || fullRefreshPending.load(std::memory_order_relaxed) ||
                automationParked.load(std::memory_order_relaxed) || rampsMayRun.load();
    if (!work)
    {
        workWaiting = false;
        return false;
    }
    if (active)
    {
        // Active, the audio side drains at its next block; only when no
        // drain has come for a while is nothing processing.
        auto now = std::chrono::steady_clock::now();
        auto drains = drainsDone.load(std::memory_order_relaxed);
        if (!workWaiting || drains != drainsSeen)
        {
            workWaiting = true;
            drainsSeen = drains;
            workWaitingSince = now;
            return false;
        }
        if (now - workWaitingSince < kStallTimeout)
            return false;
    }
    workWaiting = false;
    catchUpOnMainThread(true);
    return true;
}

void Engine::loadPatch(const Patch &loaded)
{
    MainToAudioMsg group[kWholePatchMessages];
    wholePatchMessages(loaded, loaded.name, group);
    ParamStateClaim claim(*this);
    // Whatever was queued before the load is older than it, and so are the
    // values it still owes the host: the host reads the loaded ones in its
    // rescan, and a later flush must not hand it the older ones.
    catchUpClaimed(false);
    dropOwedValues();
    // The name is read here, under the claim, so it needs no slot of its own.
    for (const auto &m : group)
        handleMessage(m, false, nullptr);
    answerOwedRefresh();
}

void Engine::prepareStateSave(Patch &dest)
{
    bool flushOwed{false};
    {
        ParamStateClaim claim(*this);
        // The audio side's share, done here so the save never waits for a
        // block: queued edits and parked automation are older than the save.
        catchUpClaimed(false);
        prepForStreamClaimed();
        answerOwedRefresh();
        // Targets, not ramp positions: what the user and the host last set
        // (prepForStreamClaimed has ended every ramp at its target).
        std::memcpy(dest.name, patch.name, sizeof(dest.name));
        for (std::size_t i = 0; i < patch.params.size() && i < dest.params.size(); ++i)
            dest.params[i]->value = settledValue(*patch.params[i]);
        flushOwed = hostEventsOwed;
    }
    logLine("Ready for Stream");
    // A host that is not processing delivers the edits' events only in a
    // flush it was asked for.
    if (flushOwed)
        requestHostFlush();
}

void Engine::wholePatchMessages(const Patch &patch, const char *name,
                                MainToAudioMsg (&group)[kWholePatchMessages])
{
    using M = MainToAudioMsg;
    std::size_t n = 0;
    group[n++] = {M::kSetPatchName, 0, 0.f, name};
    group[n++] = {M::kStopAudio, 0, 0.f, nullptr};
    for (const auto *p : patch.params)
        if (n < kWholePatchMessages - 4)
            group[n++] = {M::kSetValueSilently, p->meta.id, p->value, nullptr};
    group[n++] = {M::kStartAudio, 0, 0.f, nullptr};
    group[n++] = {M::kPatchIsClean, 1, 0.f, nullptr};
    group[n++] = {M::kSnapSmoothing, 1, 0.f, nullptr};
    group[n++] = {M::kRequestRescan, 1, 0.f, nullptr};
}

void Engine::answerOwedRefresh()
{
    if (fullRefreshPending.load(std::memory_order_relaxed) && fullRefreshPending.exchange(false) &&
        !pushFullUIRefresh())
        fullRefreshPending.store(true);
}

void Engine::reportValue(std::uint32_t paramId, float value)
{
    AudioToUIMsg msg{};
    msg.type = AudioToUIMsg::kParamValue;
    msg.paramId = paramId;
    msg.value = value;
    report(msg);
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
        logLine(dropped,
                " log lines dropped: the host did not call on_main_thread while they waited");

    bool expected = true;
    if (!requestParamRescan.compare_exchange_strong(expected, false))
        return;
    if (host == nullptr || host->get_extension == nullptr)
        return;
    auto *params =
        static_cast<const clap_host_params *>(host->get_extension(host, CLAP_EXT_PARAMS));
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
