#pragma once

// The plug-in's view of its host. Every host function goes through here so
// that a host which leaves an extension (or one of its functions) out never
// makes the plug-in call a null pointer: an absent extension is simply not
// used, a partial one is reported as host misbehaviour and not used either.
//
// Threads: built on the main thread with the plug-in; init() runs once on the
// main thread from clap_plugin.init(), before any other thread can reach the
// plug-in, and the cached pointers never change after it. Everything else may
// be called from any thread (the host's log and thread check are thread-safe
// by contract; the other calls check the thread themselves where it matters).

#include <cstdint>

#include <clap/host.h>
#include <clap/ext/gui.h>
#include <clap/ext/log.h>
#include <clap/ext/params.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/ext/state.h>
#include <clap/ext/tail.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>

#include "checking-level.hh"
#include "misbehaviour-handler.hh"
#include "report-tally.hh"

namespace clap::helpers
{

template <MisbehaviourHandler h, CheckingLevel l> class HostProxy
{
  public:
    explicit HostProxy(const clap_host *host) noexcept;

    HostProxy(const HostProxy &) = delete;
    HostProxy &operator=(const HostProxy &) = delete;

    // Caches the host's extensions. [main-thread, once, from clap_plugin.init()]
    void init() noexcept;
    bool isInitialized() const noexcept { return initialized_; }

    const clap_host *host() const noexcept { return host_; }

    // Reports. Without a usable host log, errors and host misbehaviour go to
    // standard error, everything else to the standard log stream. Each kind
    // of misbehaviour is reported once; its repeats are counted and
    // reportRecurrences() writes one line about them. `kind` is a fixed text
    // naming what went wrong; values that vary from one report to the next
    // go in `detail`, which only the printed report carries, in parentheses.
    void log(clap_log_severity severity, const char *msg) const noexcept;
    void hostMisbehaving(const char *kind, const char *detail = nullptr) const noexcept;
    void pluginMisbehaving(const char *kind, const char *detail = nullptr) const noexcept;
    bool canUseHostLog() const noexcept;
    // How often each kind of misbehaviour recurred, as one line; nothing when
    // none did. [main-thread, when the plug-in is destroyed]
    void reportRecurrences() const noexcept;

    // Thread identity, as far as the host tells it. Without a thread check
    // every thread counts as the right one: nothing can be verified.
    bool canUseThreadCheck() const noexcept;
    bool isMainThread() const noexcept;
    bool isAudioThread() const noexcept;
    // Report a host function called by the plug-in from the wrong thread;
    // `method` names it as extension.function, e.g. "params.rescan".
    void ensureMainThread(const char *method) const noexcept;
    void ensureAudioThread(const char *method) const noexcept;

    // clap_host itself. [thread-safe]
    void requestCallback() const noexcept;
    void requestRestart() const noexcept;
    void requestProcess() const noexcept;

    // clap.params
    bool canUseParams() const noexcept;
    void paramsRescan(clap_param_rescan_flags flags) const noexcept;           // [main-thread]
    void paramsClear(clap_id id, clap_param_clear_flags flags) const noexcept; // [main-thread]
    void paramsRequestFlush() const noexcept; // [thread-safe, not from the audio thread]

    // clap.gui [main-thread]
    bool canUseGui() const noexcept;
    void guiResizeHintsChanged() const noexcept;
    bool guiRequestResize(uint32_t width, uint32_t height) const noexcept;
    bool guiRequestShow() const noexcept;
    bool guiRequestHide() const noexcept;
    void guiClosed(bool wasDestroyed) const noexcept;

    // clap.timer-support [main-thread]
    bool canUseTimerSupport() const noexcept;
    bool timerSupportRegisterTimer(uint32_t periodMs, clap_id *timerId) const noexcept;
    bool timerSupportUnregisterTimer(clap_id timerId) const noexcept;

    // clap.posix-fd-support [main-thread]
    bool canUsePosixFdSupport() const noexcept;
    bool posixFdSupportRegister(int fd, clap_posix_fd_flags_t flags) const noexcept;
    bool posixFdSupportModify(int fd, clap_posix_fd_flags_t flags) const noexcept;
    bool posixFdSupportUnregister(int fd) const noexcept;

    // clap.state [main-thread]
    bool canUseState() const noexcept;
    void stateMarkDirty() const noexcept;

    // clap.tail [audio-thread]
    bool canUseTail() const noexcept;
    void tailChanged() const noexcept;

    // The raw extensions as the host gave them (null when absent), for callers
    // that must tell an absent extension from a partial one themselves.
    const clap_host_log *hostLog() const noexcept { return hostLog_; }
    const clap_host_thread_check *hostThreadCheck() const noexcept { return hostThreadCheck_; }
    const clap_host_params *hostParams() const noexcept { return hostParams_; }
    const clap_host_gui *hostGui() const noexcept { return hostGui_; }
    const clap_host_timer_support *hostTimerSupport() const noexcept { return hostTimerSupport_; }
    const clap_host_posix_fd_support *hostPosixFdSupport() const noexcept
    {
        return hostPosixFdSupport_;
    }
    const clap_host_state *hostState() const noexcept { return hostState_; }
    const clap_host_tail *hostTail() const noexcept { return hostTail_; }

  private:
    template <typename T> void getExtension(T const *&ptr, const char *id) noexcept;
    bool partial(const char *what) const noexcept;
    void misbehaviour(clap_log_severity severity, const char *kind,
                      const char *detail) const noexcept;
    void wrongThread(const char *method, const char *threadName) const noexcept;

    const clap_host *const host_;
    bool initialized_{false};

    const clap_host_log *hostLog_{nullptr};
    const clap_host_thread_check *hostThreadCheck_{nullptr};
    const clap_host_params *hostParams_{nullptr};
    const clap_host_gui *hostGui_{nullptr};
    const clap_host_timer_support *hostTimerSupport_{nullptr};
    const clap_host_posix_fd_support *hostPosixFdSupport_{nullptr};
    const clap_host_state *hostState_{nullptr};
    const clap_host_tail *hostTail_{nullptr};

    // Counting a report changes nothing the plug-in can see.
    mutable ReportTally tally_;
};

} // namespace clap::helpers
