/*
 * Wraps the host's clap_host pointer for the plug-in. init() fetches each host extension table
 * once. Each forwarding method first asks a canUse check, which returns false when the table is
 * absent and reports the host when only some of its functions are set, and then calls the host
 * function. Reports go through log(), to the host's log or to the standard streams, and
 * misbehaviour reports are deduplicated by tally_. At CheckingLevel::Maximal, calls are also
 * checked against the host's thread-check extension; a wrong thread is reported, but the call
 * still goes through.
 */
#pragma once

// Definitions of HostProxy; included by the one source that instantiates it.

#include <cstdio>
#include <iostream>

#include "host-proxy.hh"

namespace clap::helpers
{

// Only stores the pointer; no extension is fetched until init() runs, so the forwarding methods
// see no extension tables before then.
template <MisbehaviourHandler h, CheckingLevel l>
HostProxy<h, l>::HostProxy(const clap_host *host) noexcept : host_(host)
{
}

template <MisbehaviourHandler h, CheckingLevel l>
template <typename T>
void HostProxy<h, l>::getExtension(T const *&ptr, const char *id) noexcept
{
    // Reset first so that a null host or a null get_extension leaves the pointer null, which every
    // canUse check treats as "not supported".
    ptr = nullptr;
    if (host_ && host_->get_extension)
        ptr = static_cast<const T *>(host_->get_extension(host_, id));
}

template <MisbehaviourHandler h, CheckingLevel l> void HostProxy<h, l>::init() noexcept
{
    // initialized_ is set before the host checks, so a second call neither fetches again nor
    // repeats the report about a missing get_extension.
    if (initialized_)
        return;
    initialized_ = true;
    if (!host_)
        return;
    if (!host_->get_extension)
    {
        hostMisbehaving("clap_host.get_extension is null: the host's extensions cannot be used");
        return;
    }
    getExtension(hostLog_, CLAP_EXT_LOG);
    getExtension(hostThreadCheck_, CLAP_EXT_THREAD_CHECK);
    getExtension(hostParams_, CLAP_EXT_PARAMS);
    getExtension(hostGui_, CLAP_EXT_GUI);
    getExtension(hostTimerSupport_, CLAP_EXT_TIMER_SUPPORT);
    getExtension(hostPosixFdSupport_, CLAP_EXT_POSIX_FD_SUPPORT);
    getExtension(hostState_, CLAP_EXT_STATE);
    getExtension(hostTail_, CLAP_EXT_TAIL);
}

// ---- reports -------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::canUseHostLog() const noexcept
{
    // Both the table and its log function must be non-null; otherwise log() falls back to the
    // standard streams.
    return hostLog_ && hostLog_->log;
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::log(clap_log_severity severity, const char *msg) const noexcept
{
    // Substituted so that neither the host log nor the streams ever receive a null message.
    if (!msg)
        msg = "(null message)";
    if (canUseHostLog())
    {
        hostLog_->log(host_, severity, msg);
        return;
    }
    // Stream output may throw, and this function is noexcept, so an escaping exception would
    // terminate the host process.
    try
    {
        // Errors and host-misbehaving reports go to std::cerr; all other severities,
        // plugin-misbehaving included, go to std::clog.
        if (severity == CLAP_LOG_ERROR || severity == CLAP_LOG_HOST_MISBEHAVING)
            std::cerr << msg << std::endl;
        else
            std::clog << msg << std::endl;
    }
    catch (...)
    {
        // A report must never throw into the host.
    }
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::hostMisbehaving(const char *kind, const char *detail) const noexcept
{
    // At CheckingLevel::None the branch is compiled out, so nothing is tallied or logged.
    if constexpr (l != CheckingLevel::None)
        misbehaviour(CLAP_LOG_HOST_MISBEHAVING, kind, detail);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::pluginMisbehaving(const char *kind, const char *detail) const noexcept
{
    if constexpr (l != CheckingLevel::None)
        misbehaviour(CLAP_LOG_PLUGIN_MISBEHAVING, kind, detail);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::misbehaviour(clap_log_severity severity, const char *kind,
                                   const char *detail) const noexcept
{
    if (!kind)
        kind = "(null message)";
    // The tally is keyed on severity and kind only, so only the first report of a kind is logged,
    // whatever its detail. This is why kind must be fixed text and the varying value belongs in
    // detail.
    if (!tally_.firstOf(severity, kind))
        return;
    if (!detail)
    {
        log(severity, kind);
        return;
    }
    // The joined text is cut to kTextSize by snprintf. For example, kind "Bad id" with detail "42"
    // yields "Bad id (42)".
    char msg[ReportTally::kTextSize];
    std::snprintf(msg, sizeof(msg), "%s (%s)", kind, detail);
    log(severity, msg);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::reportRecurrences() const noexcept
{
    try
    {
        // severity starts as CLAP_LOG_HOST_MISBEHAVING and is handed to recurrences() before the
        // returned line is logged with it. An empty line means there is nothing to add.
        clap_log_severity severity{CLAP_LOG_HOST_MISBEHAVING};
        const auto line = tally_.recurrences(severity);
        if (!line.empty())
            log(severity, line.c_str());
    }
    catch (...)
    {
        // Out of memory for the line: the first reports went out already.
    }
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::partial(const char *what) const noexcept
{
    // A fixed 128-byte buffer; a long name is truncated by snprintf. Because the text includes
    // `what`, each extension is tallied as its own kind, e.g. "clap_host_gui is partially
    // implemented".
    char msg[128];
    std::snprintf(msg, sizeof(msg), "%s is partially implemented", what);
    hostMisbehaving(msg);
    // Always false, so a canUse check can `return partial(...)` and treat a half-filled table as
    // unsupported.
    return false;
}

// ---- threads -------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::canUseThreadCheck() const noexcept
{
    if (!hostThreadCheck_)
        return false;
    // Both functions are required, because isMainThread and isAudioThread each rely on one of
    // them.
    if (!hostThreadCheck_->is_main_thread || !hostThreadCheck_->is_audio_thread)
        return partial("clap_host_thread_check");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::isMainThread() const noexcept
{
    // Returns true when thread checking is unusable, so callers assume the right thread instead of
    // reporting false alarms.
    return !canUseThreadCheck() || hostThreadCheck_->is_main_thread(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::isAudioThread() const noexcept
{
    return !canUseThreadCheck() || hostThreadCheck_->is_audio_thread(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::wrongThread(const char *method, const char *threadName) const noexcept
{
    // Each method and thread pair produces different text, hence its own tally entry. This is
    // reported as plugin misbehaviour because the plug-in is the one calling the host function
    // from the wrong thread.
    char msg[192];
    std::snprintf(msg, sizeof(msg),
                  "Plugin called clap_host_%s() on the wrong thread: it must be called on the %s "
                  "thread",
                  method, threadName);
    pluginMisbehaving(msg);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::ensureMainThread(const char *method) const noexcept
{
    // This check runs only at Maximal level. It reports and does not refuse: the caller goes on to
    // call the host either way.
    if constexpr (l == CheckingLevel::Maximal)
        if (canUseThreadCheck() && !hostThreadCheck_->is_main_thread(host_))
            wrongThread(method, "main");
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::ensureAudioThread(const char *method) const noexcept
{
    if constexpr (l == CheckingLevel::Maximal)
        if (canUseThreadCheck() && !hostThreadCheck_->is_audio_thread(host_))
            wrongThread(method, "audio");
}

// ---- clap_host -----------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::requestCallback() const noexcept
{
    // A null host returns silently; only a host that exists but lacks the function is reported.
    if (!host_)
        return;
    if (!host_->request_callback)
    {
        hostMisbehaving("clap_host.request_callback is null");
        return;
    }
    host_->request_callback(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::requestRestart() const noexcept
{
    if (!host_)
        return;
    if (!host_->request_restart)
    {
        hostMisbehaving("clap_host.request_restart is null");
        return;
    }
    host_->request_restart(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::requestProcess() const noexcept
{
    if (!host_)
        return;
    if (!host_->request_process)
    {
        hostMisbehaving("clap_host.request_process is null");
        return;
    }
    host_->request_process(host_);
}

// ---- clap.params ---------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::canUseParams() const noexcept
{
    if (!hostParams_)
        return false;
    // All three functions are required even if the plug-in uses only one, so a host missing any of
    // them gets no params calls at all.
    if (!hostParams_->rescan || !hostParams_->clear || !hostParams_->request_flush)
        return partial("clap_host_params");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::paramsRescan(clap_param_rescan_flags flags) const noexcept
{
    if (!canUseParams())
        return;
    // The thread check follows canUseParams, so a call that will not be made is never reported for
    // its thread.
    ensureMainThread("params.rescan");
    hostParams_->rescan(host_, flags);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::paramsClear(clap_id id, clap_param_clear_flags flags) const noexcept
{
    if (!canUseParams())
        return;
    ensureMainThread("params.clear");
    hostParams_->clear(host_, id, flags);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::paramsRequestFlush() const noexcept
{
    if (!canUseParams())
        return;
    // Unlike the other methods, this checks that the call is not on the audio thread rather than
    // that it is on a given thread.
    if constexpr (l == CheckingLevel::Maximal)
        if (canUseThreadCheck() && hostThreadCheck_->is_audio_thread(host_))
            pluginMisbehaving("Plugin called clap_host_params.request_flush() on the audio "
                              "thread: it must not be called there");
    hostParams_->request_flush(host_);
}

// ---- clap.gui ------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l> bool HostProxy<h, l>::canUseGui() const noexcept
{
    if (!hostGui_)
        return false;
    // All five gui functions must be present before any of them is forwarded.
    if (!hostGui_->resize_hints_changed || !hostGui_->request_resize || !hostGui_->request_show ||
        !hostGui_->request_hide || !hostGui_->closed)
        return partial("clap_host_gui");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::guiResizeHintsChanged() const noexcept
{
    if (!canUseGui())
        return;
    ensureMainThread("gui.resize_hints_changed");
    hostGui_->resize_hints_changed(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::guiRequestResize(uint32_t width, uint32_t height) const noexcept
{
    // The result is false both when the extension is unusable and when the host refuses the
    // resize, so callers cannot tell the two apart.
    if (!canUseGui())
        return false;
    ensureMainThread("gui.request_resize");
    return hostGui_->request_resize(host_, width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::guiRequestShow() const noexcept
{
    if (!canUseGui())
        return false;
    ensureMainThread("gui.request_show");
    return hostGui_->request_show(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::guiRequestHide() const noexcept
{
    if (!canUseGui())
        return false;
    ensureMainThread("gui.request_hide");
    return hostGui_->request_hide(host_);
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::guiClosed(bool wasDestroyed) const noexcept
{
    if (!canUseGui())
        return;
    ensureMainThread("gui.closed");
    hostGui_->closed(host_, wasDestroyed);
}

// ---- clap.timer-support --------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::canUseTimerSupport() const noexcept
{
    if (!hostTimerSupport_)
        return false;
    if (!hostTimerSupport_->register_timer || !hostTimerSupport_->unregister_timer)
        return partial("clap_timer_support");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::timerSupportRegisterTimer(uint32_t periodMs, clap_id *timerId) const noexcept
{
    // When timer support is unusable the host is not called and *timerId is left untouched.
    if (!canUseTimerSupport())
        return false;
    ensureMainThread("timer_support.register_timer");
    return hostTimerSupport_->register_timer(host_, periodMs, timerId);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::timerSupportUnregisterTimer(clap_id timerId) const noexcept
{
    if (!canUseTimerSupport())
        return false;
    ensureMainThread("timer_support.unregister_timer");
    return hostTimerSupport_->unregister_timer(host_, timerId);
}

// ---- clap.posix-fd-support -----------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::canUsePosixFdSupport() const noexcept
{
    if (!hostPosixFdSupport_)
        return false;
    // All three fd functions are required; register, modify and unregister are forwarded only as a
    // set.
    if (!hostPosixFdSupport_->register_fd || !hostPosixFdSupport_->modify_fd ||
        !hostPosixFdSupport_->unregister_fd)
        return partial("clap_posix_fd_support");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::posixFdSupportRegister(int fd, clap_posix_fd_flags_t flags) const noexcept
{
    if (!canUsePosixFdSupport())
        return false;
    ensureMainThread("posix_fd_support.register");
    return hostPosixFdSupport_->register_fd(host_, fd, flags);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::posixFdSupportModify(int fd, clap_posix_fd_flags_t flags) const noexcept
{
    if (!canUsePosixFdSupport())
        return false;
    ensureMainThread("posix_fd_support.modify");
    return hostPosixFdSupport_->modify_fd(host_, fd, flags);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool HostProxy<h, l>::posixFdSupportUnregister(int fd) const noexcept
{
    if (!canUsePosixFdSupport())
        return false;
    ensureMainThread("posix_fd_support.unregister");
    return hostPosixFdSupport_->unregister_fd(host_, fd);
}

// ---- clap.state, clap.tail -----------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l> bool HostProxy<h, l>::canUseState() const noexcept
{
    if (!hostState_)
        return false;
    // Only mark_dirty is needed for this extension to count as usable.
    if (!hostState_->mark_dirty)
        return partial("clap_host_state");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void HostProxy<h, l>::stateMarkDirty() const noexcept
{
    if (!canUseState())
        return;
    ensureMainThread("state.mark_dirty");
    hostState_->mark_dirty(host_);
}

template <MisbehaviourHandler h, CheckingLevel l> bool HostProxy<h, l>::canUseTail() const noexcept
{
    if (!hostTail_)
        return false;
    if (!hostTail_->changed)
        return partial("clap_host_tail");
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l> void HostProxy<h, l>::tailChanged() const noexcept
{
    if (!canUseTail())
        return;
    // The only forwarding method here checked against the audio thread rather than the main
    // thread.
    ensureAudioThread("tail.changed");
    hostTail_->changed(host_);
}

} // namespace clap::helpers
