#pragma once

#include "testhost/call-log.h"
#include "testhost/host-options.h"
#include "testhost/thread-roles.h"

#include <clap/clap.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
struct TimerEntry
{
    clap_id id;
    uint32_t periodMs;
};

// The host side of one plug-in instance: the clap_host struct, its extensions, and the
// main-thread services (callbacks, timers, file descriptors) a test drives by hand.
// Build it on the thread that plays the host's main thread: that thread has the main role
// while any Host built on it lives.
class Host
{
  public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    const clap_host_t *clap() const { return &host; }
    const HostOptions &options() const { return opts; }
    CallLog &calls() { return callLog; }
    const CallLog &calls() const { return callLog; }
    AudioThread &audioThread() { return *audio; }

    // The plug-in the main-thread services call back into (on_main_thread, timers, fds).
    void attach(const clap_plugin_t *plugin) { attached = plugin; }

    // request_callback: true when the plug-in asked and the callback has not run yet.
    bool callbackRequested() const { return callbackPending.load(); }
    // Runs the plug-in's on_main_thread once if it was requested; true if it ran.
    bool pumpMainThread();

    bool flushRequested() const { return flushPending.load(); }
    bool takeFlushRequest() { return flushPending.exchange(false); }
    bool restartRequested() const { return restartPending.load(); }
    bool processRequested() const { return processPending.load(); }

    std::vector<TimerEntry> timers() const;
    // Calls the plug-in's on_timer for every registered timer; false without the extension.
    bool fireTimers();
    std::map<int, uint32_t> fds() const;
    // Calls the plug-in's on_fd for a registered fd; false if not registered or no extension.
    bool fireFd(int fd, uint32_t flags);

    // GUI resize requests the plug-in made (width, height), in order.
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests() const;

  private:
    static Host *self(const clap_host_t *h) { return static_cast<Host *>(h->host_data); }
    static const void *getExtension(const clap_host_t *h, const char *id);
    const void *extensionFor(const std::string &id) const;

    HostOptions opts;
    MainThreadClaim mainClaim;
    CallLog callLog;
    std::unique_ptr<AudioThread> audio;
    clap_host_t host{};
    const clap_plugin_t *attached{nullptr};

    std::atomic<bool> callbackPending{false};
    std::atomic<bool> flushPending{false};
    std::atomic<bool> restartPending{false};
    std::atomic<bool> processPending{false};

    // Timers, fds and resizes may be touched off the main thread by a
    // misbehaving plug-in.
    mutable std::mutex registryMutex;
    std::map<clap_id, uint32_t> timerRegistry;          // guarded by registryMutex
    clap_id nextTimerId{1};                             // guarded by registryMutex
    std::map<int, uint32_t> fdRegistry;                 // guarded by registryMutex
    std::vector<std::pair<uint32_t, uint32_t>> resizes; // guarded by registryMutex

    // Extension tables, full and partial (all functions after the first null).
    struct Tables;
    std::unique_ptr<Tables> tables;
};
} // namespace kestrivale::drevani::testhost
