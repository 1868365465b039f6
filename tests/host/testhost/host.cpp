/*
 * Provides the host side of a CLAP session for tests: a clap_host_t whose host_data points back at
 * its Host, plus tables of host-extension structs whose functions record each call in the CallLog
 * and then act. getExtension answers extension queries through extensionFor, which applies the
 * options for no extensions, withheld ids and partial copies. Timer and fd registrations and GUI
 * resize requests live in registries under registryMutex and are read as copies, while request_*
 * calls set pending flags. pumpMainThread, fireTimers and fireFd drive the attached plug-in from
 * the host side.
 */
#include "testhost/host.h"

#include <cstdio>
#include <cstring>

namespace kestrivale::drevani::testhost
{
namespace
{
// Maps a clap_host_t back to its Host through host_data; a null pointer gives null.
Host *hostOf(const clap_host_t *h)
{
    return h ? static_cast<Host *>(h->host_data) : nullptr;
}

// The extension implementations record every call, then act.
void logLog(const clap_host_t *h, clap_log_severity severity, const char *msg)
{
    if (auto *self = hostOf(h))
        self->calls().recordLog(severity, msg);
}

// Each query is counted before the answer, which depends only on the role set for the calling
// thread.
bool threadIsMain(const clap_host_t *h)
{
    if (auto *self = hostOf(h))
        ++self->calls().mainThreadChecks;
    return currentThreadRole() == ThreadRole::Main;
}

bool threadIsAudio(const clap_host_t *h)
{
    if (auto *self = hostOf(h))
        ++self->calls().audioThreadChecks;
    return currentThreadRole() == ThreadRole::Audio;
}

void stateMarkDirty(const clap_host_t *h)
{
    hostOf(h)->calls().record("state.mark_dirty");
}
void tailChanged(const clap_host_t *h)
{
    hostOf(h)->calls().record("tail.changed");
}

// Reports every flag as supported, so the plug-in may use any rescan flag.
bool audioPortsFlagSupported(const clap_host_t *h, uint32_t flag)
{
    hostOf(h)->calls().record("audio_ports.is_rescan_flag_supported",
                              "flag=" + std::to_string(flag));
    return true;
}
void audioPortsRescan(const clap_host_t *h, uint32_t flags)
{
    hostOf(h)->calls().record("audio_ports.rescan", "flags=" + std::to_string(flags));
}

uint32_t notePortsDialects(const clap_host_t *h)
{
    hostOf(h)->calls().record("note_ports.supported_dialects");
    // Both CLAP and MIDI note dialects are offered.
    return CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
}
void notePortsRescan(const clap_host_t *h, uint32_t flags)
{
    hostOf(h)->calls().record("note_ports.rescan", "flags=" + std::to_string(flags));
}

void guiResizeHintsChanged(const clap_host_t *h)
{
    hostOf(h)->calls().record("gui.resize_hints_changed");
}
bool guiRequestShow(const clap_host_t *h)
{
    hostOf(h)->calls().record("gui.request_show");
    return true;
}
bool guiRequestHide(const clap_host_t *h)
{
    hostOf(h)->calls().record("gui.request_hide");
    return true;
}
void guiClosed(const clap_host_t *h, bool wasDestroyed)
{
    hostOf(h)->calls().record("gui.closed", wasDestroyed ? "destroyed" : "hidden");
}
} // namespace

// Nested in Host so its callbacks can reach the private registries and flags.
struct Host::Tables
{
    clap_host_log_t log{};
    clap_host_thread_check_t threadCheck{};
    clap_host_params_t params{};
    clap_host_state_t state{};
    clap_host_tail_t tail{};
    clap_host_audio_ports_t audioPorts{};
    clap_host_note_ports_t notePorts{};
    clap_host_gui_t gui{};
    clap_host_timer_support_t timerSupport{};
    clap_host_posix_fd_support_t posixFd{};

    // Value-initialised copies of every table; the constructor fills in only the first function of
    // the multi-function ones, so all other entries stay null.
    struct Partial
    {
        clap_host_log_t log{};
        clap_host_thread_check_t threadCheck{};
        clap_host_params_t params{};
        clap_host_state_t state{};
        clap_host_tail_t tail{};
        clap_host_audio_ports_t audioPorts{};
        clap_host_note_ports_t notePorts{};
        clap_host_gui_t gui{};
        clap_host_timer_support_t timerSupport{};
        clap_host_posix_fd_support_t posixFd{};
    } partial;

    static void paramsRescan(const clap_host_t *h, clap_param_rescan_flags flags)
    {
        hostOf(h)->callLog.record("params.rescan", "flags=" + std::to_string(flags));
    }
    static void paramsClear(const clap_host_t *h, clap_id id, clap_param_clear_flags flags)
    {
        hostOf(h)->callLog.record("params.clear",
                                  "id=" + std::to_string(id) + " flags=" + std::to_string(flags));
    }
    static void paramsRequestFlush(const clap_host_t *h)
    {
        hostOf(h)->callLog.record("params.request_flush");
        // Flags the request for the host side after recording it.
        hostOf(h)->flushPending = true;
    }
    static bool guiRequestResize(const clap_host_t *h, uint32_t width, uint32_t height)
    {
        auto *self = hostOf(h);
        self->callLog.record("gui.request_resize",
                             std::to_string(width) + "x" + std::to_string(height));
        // The resize list is shared with resizeRequests, so it is appended under the registry
        // lock; every resize is granted.
        std::lock_guard lock(self->registryMutex);
        self->resizes.emplace_back(width, height);
        return true;
    }
    static bool registerTimer(const clap_host_t *h, uint32_t periodMs, clap_id *timerId)
    {
        auto *self = hostOf(h);
        self->callLog.record("timer_support.register_timer", "period=" + std::to_string(periodMs));
        // A null out-pointer fails after the call is recorded, before any id is used.
        if (!timerId)
            return false;
        std::lock_guard lock(self->registryMutex);
        *timerId = self->nextTimerId++;
        self->timerRegistry[*timerId] = periodMs;
        return true;
    }
    static bool unregisterTimer(const clap_host_t *h, clap_id timerId)
    {
        auto *self = hostOf(h);
        self->callLog.record("timer_support.unregister_timer", "id=" + std::to_string(timerId));
        std::lock_guard lock(self->registryMutex);
        // erase returns 1 only for a known id, so an unknown or already removed timer reports
        // failure.
        return self->timerRegistry.erase(timerId) == 1;
    }
    static bool registerFd(const clap_host_t *h, int fd, clap_posix_fd_flags_t flags)
    {
        auto *self = hostOf(h);
        self->callLog.record("posix_fd_support.register_fd",
                             "fd=" + std::to_string(fd) + " flags=" + std::to_string(flags));
        std::lock_guard lock(self->registryMutex);
        // emplace keeps an existing entry: registering an fd twice fails and leaves its first
        // flags in place.
        return self->fdRegistry.emplace(fd, flags).second;
    }
    static bool modifyFd(const clap_host_t *h, int fd, clap_posix_fd_flags_t flags)
    {
        auto *self = hostOf(h);
        self->callLog.record("posix_fd_support.modify_fd",
                             "fd=" + std::to_string(fd) + " flags=" + std::to_string(flags));
        std::lock_guard lock(self->registryMutex);
        // Only a registered fd can be modified; an unknown one returns false without adding it.
        auto it = self->fdRegistry.find(fd);
        if (it == self->fdRegistry.end())
            return false;
        it->second = flags;
        return true;
    }
    static bool unregisterFd(const clap_host_t *h, int fd)
    {
        auto *self = hostOf(h);
        self->callLog.record("posix_fd_support.unregister_fd", "fd=" + std::to_string(fd));
        std::lock_guard lock(self->registryMutex);
        return self->fdRegistry.erase(fd) == 1;
    }

    static void requestRestart(const clap_host_t *h)
    {
        hostOf(h)->callLog.record("host.request_restart");
        hostOf(h)->restartPending = true;
    }
    static void requestProcess(const clap_host_t *h)
    {
        hostOf(h)->callLog.record("host.request_process");
        hostOf(h)->processPending = true;
    }
    static void requestCallback(const clap_host_t *h)
    {
        hostOf(h)->callLog.record("host.request_callback");
        hostOf(h)->callbackPending = true;
    }

    // Each brace list assigns the functions in the order of the CLAP struct's members, e.g. gui
    // takes resize_hints_changed, request_resize, request_show, request_hide, closed.
    Tables()
    {
        log = {&logLog};
        threadCheck = {&threadIsMain, &threadIsAudio};
        params = {&paramsRescan, &paramsClear, &paramsRequestFlush};
        state = {&stateMarkDirty};
        tail = {&tailChanged};
        audioPorts = {&audioPortsFlagSupported, &audioPortsRescan};
        notePorts = {&notePortsDialects, &notePortsRescan};
        gui = {&guiResizeHintsChanged, &guiRequestResize, &guiRequestShow, &guiRequestHide,
               &guiClosed};
        timerSupport = {&registerTimer, &unregisterTimer};
        posixFd = {&registerFd, &modifyFd, &unregisterFd};

        // Partial forms keep only the first function of multi-function extensions.
        partial.threadCheck.is_main_thread = &threadIsMain;
        // log, state and tail have a single function, which the partial copies leave null.
        partial.params.rescan = &paramsRescan;
        partial.audioPorts.is_rescan_flag_supported = &audioPortsFlagSupported;
        partial.notePorts.supported_dialects = &notePortsDialects;
        partial.gui.resize_hints_changed = &guiResizeHintsChanged;
        partial.timerSupport.register_timer = &registerTimer;
        partial.posixFd.register_fd = &registerFd;
    }
};

Host::Host(HostOptions options)
    : opts(std::move(options)), audio(std::make_unique<AudioThread>()),
      tables(std::make_unique<Tables>())
{
    // Options are stored first; host.name then points into the stored copy of the name, so it
    // refers to this Host's own string.
    callLog.echoToStderr = opts.echoLog;
    host.clap_version = CLAP_VERSION;
    // host_data carries this Host to every callback through hostOf.
    host.host_data = this;
    host.name = opts.name.c_str();
    host.vendor = "Kestrivale";
    host.url = "https://kestrivale.example/drevani";
    host.version = "1.0.0";
    host.get_extension = &Host::getExtension;
    // With nullHostCallbacks the three request functions are left unassigned.
    if (!opts.nullHostCallbacks)
    {
        host.request_restart = &Tables::requestRestart;
        host.request_process = &Tables::requestProcess;
        host.request_callback = &Tables::requestCallback;
    }
}

Host::~Host() = default;

const void *Host::getExtension(const clap_host_t *h, const char *id)
{
    auto *self = hostOf(h);
    if (!self)
        return nullptr;
    // A null id is treated as the empty string, which matches no extension; every query is
    // recorded with whether it was offered.
    const std::string name = id ? id : "";
    const void *answer = self->extensionFor(name);
    self->callLog.record("host.get_extension", name + (answer ? " -> offered" : " -> null"));
    return answer;
}

const void *Host::extensionFor(const std::string &id) const
{
    // Withholding is checked first, so an id in both the withheld and the partial set gets null.
    if (!opts.offerExtensions || opts.withheldExtensions.count(id))
        return nullptr;
    const bool partial = opts.partialExtensions.count(id) > 0;
    const auto &t = *tables;
    const auto &p = t.partial;
    if (id == CLAP_EXT_LOG)
        return partial ? static_cast<const void *>(&p.log) : &t.log;
    if (id == CLAP_EXT_THREAD_CHECK)
        return partial ? static_cast<const void *>(&p.threadCheck) : &t.threadCheck;
    if (id == CLAP_EXT_PARAMS)
        return partial ? static_cast<const void *>(&p.params) : &t.params;
    if (id == CLAP_EXT_STATE)
        return partial ? static_cast<const void *>(&p.state) : &t.state;
    if (id == CLAP_EXT_TAIL)
        return partial ? static_cast<const void *>(&p.tail) : &t.tail;
    if (id == CLAP_EXT_AUDIO_PORTS)
        return partial ? static_cast<const void *>(&p.audioPorts) : &t.audioPorts;
    if (id == CLAP_EXT_NOTE_PORTS)
        return partial ? static_cast<const void *>(&p.notePorts) : &t.notePorts;
    if (id == CLAP_EXT_GUI)
        return partial ? static_cast<const void *>(&p.gui) : &t.gui;
    if (id == CLAP_EXT_TIMER_SUPPORT)
        return partial ? static_cast<const void *>(&p.timerSupport) : &t.timerSupport;
    if (id == CLAP_EXT_POSIX_FD_SUPPORT)
        return partial ? static_cast<const void *>(&p.posixFd) : &t.posixFd;
    return nullptr;
}

bool Host::pumpMainThread()
{
    // Without an attached plug-in the pending flag is left untouched for a later pump; otherwise
    // exchange reads and clears it in one step, so a request arriving concurrently is either
    // handled now or kept for the next pump.
    if (!attached || !callbackPending.exchange(false))
        return false;
    if (attached->on_main_thread)
        attached->on_main_thread(attached);
    // Reports true when a request was consumed, even if the plug-in has no on_main_thread.
    return true;
}

std::vector<TimerEntry> Host::timers() const
{
    std::lock_guard lock(registryMutex);
    std::vector<TimerEntry> out;
    for (const auto &[id, period] : timerRegistry)
        out.push_back({id, period});
    return out;
}

bool Host::fireTimers()
{
    if (!attached)
        return false;
    // The plug-in's timer extension is fetched on each call; without it or its on_timer nothing
    // fires and the result is false.
    auto *ext = static_cast<const clap_plugin_timer_support_t *>(
        attached->get_extension(attached, CLAP_EXT_TIMER_SUPPORT));
    if (!ext || !ext->on_timer)
        return false;
    // Iterates over a copy taken under the registry lock, so the lock is not held while on_timer
    // runs and the plug-in can register or remove timers from inside it.
    for (const auto &t : timers())
        ext->on_timer(attached, t.id);
    return true;
}

std::map<int, uint32_t> Host::fds() const
{
    std::lock_guard lock(registryMutex);
    return fdRegistry;
}

bool Host::fireFd(int fd, uint32_t flags)
{
    // Only an fd in the registry reaches the plug-in; the flags are passed through unchanged.
    if (!attached || !fds().count(fd))
        return false;
    auto *ext = static_cast<const clap_plugin_posix_fd_support_t *>(
        attached->get_extension(attached, CLAP_EXT_POSIX_FD_SUPPORT));
    if (!ext || !ext->on_fd)
        return false;
    ext->on_fd(attached, fd, flags);
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> Host::resizeRequests() const
{
    std::lock_guard lock(registryMutex);
    return resizes;
}
} // namespace kestrivale::drevani::testhost
