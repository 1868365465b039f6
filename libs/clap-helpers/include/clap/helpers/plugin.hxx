/*
 * Implements the template Plugin, which fills a clap_plugin table and the static extension tables
 * with static callbacks that stand between the host and the overridable member hooks. Each
 * callback recovers the instance from plugin_data and checks that init succeeded. It then checks
 * the calling thread, the lifecycle state in active_ and processing_, and the pointer, index and
 * id arguments before forwarding to the matching hook. A failed check goes to
 * _host.hostMisbehaving, or to reportArgument for bad arguments, and returns a neutral value such
 * as false, 0, nullptr or CLAP_PROCESS_ERROR. The checking level l decides how much is tested:
 * None skips most messages, and only Maximal runs the thread checks and the frame-count check.
 * Calls must follow the order init, activate, start_processing, process, stop_processing,
 * deactivate, destroy.
 */
#pragma once

// Definitions of Plugin; included by the one source that instantiates it.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "host-proxy.hxx"
#include "plugin.hh"

namespace clap::helpers
{

namespace detail
{
// Stand-ins for event lists a host failed to give, so that the plug-in never
// has to test the host's lists for null: nothing comes in, nothing goes out.
inline uint32_t CLAP_ABI emptyInputSize(const clap_input_events *) noexcept
{
    // No events are ever listed, so the plug-in's loop over the list ends at once.
    return 0;
}
// Never called through emptyInputEvents in practice, since size is 0, but it is set so the table
// has no null entry.
inline const clap_event_header *CLAP_ABI emptyInputGet(const clap_input_events *, uint32_t) noexcept
{
    return nullptr;
}
// Returning false tells the plug-in that every pushed event was dropped, the same answer as a full
// queue.
inline bool CLAP_ABI refusingOutputPush(const clap_output_events *,
                                        const clap_event_header *) noexcept
{
    return false;
}
// The ctx slot is null because these callbacks ignore their list argument, so one shared constant
// serves every call and every instance.
inline const clap_input_events emptyInputEvents{nullptr, &emptyInputSize, &emptyInputGet};
inline const clap_output_events refusingOutputEvents{nullptr, &refusingOutputPush};

// A list counts as usable only when the pointer and both of its callbacks are non-null. For
// example, a list whose get is null fails even though size is set.
inline bool usable(const clap_input_events *in) noexcept
{
    return in && in->size && in->get;
}
// Output lists need only try_push, since that is their one callback.
inline bool usable(const clap_output_events *out) noexcept
{
    return out && out->try_push;
}
} // namespace detail

// The constructor only wires the C table. plugin_data holds this, so each static callback can cast
// back to the instance, and nothing is checked or initialized until the host calls init.
template <MisbehaviourHandler h, CheckingLevel l>
Plugin<h, l>::Plugin(const clap_plugin_descriptor *desc, const clap_host *host) noexcept
    : _host(host)
{
    plugin_.desc = desc;
    plugin_.plugin_data = this;
    plugin_.init = &Plugin::clapInit;
    plugin_.destroy = &Plugin::clapDestroy;
    plugin_.activate = &Plugin::clapActivate;
    plugin_.deactivate = &Plugin::clapDeactivate;
    plugin_.start_processing = &Plugin::clapStartProcessing;
    plugin_.stop_processing = &Plugin::clapStopProcessing;
    plugin_.reset = &Plugin::clapReset;
    plugin_.process = &Plugin::clapProcess;
    plugin_.get_extension = &Plugin::clapExtension;
    plugin_.on_main_thread = &Plugin::clapOnMainThread;
}

template <MisbehaviourHandler h, CheckingLevel l> Plugin<h, l>::~Plugin() = default;

// ---- checks ---------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
Plugin<h, l> *Plugin<h, l>::from(const clap_plugin *plugin, const char *method) noexcept
{
    // Both pointers are tested because the host hands plugin_data back unchanged, and a null there
    // leaves no instance to reach.
    if (!plugin || !plugin->plugin_data)
    {
        if constexpr (l != CheckingLevel::None)
        {
            // The callback is noexcept, so a throw from the stream would terminate the process.
            // Any exception is swallowed here so the caller can still return nullptr.
            try
            {
                std::cerr << "Host called " << method
                          << " with a null or already destroyed clap_plugin" << std::endl;
            }
            catch (...)
            {
            }
        }
        return nullptr;
    }
    return static_cast<Plugin *>(plugin->plugin_data);
}

// Shared front door of most callbacks: it resolves the instance, refuses it unless init()
// succeeded, and then runs the chosen thread check. A wrong thread is only reported; the call
// still goes ahead.
template <MisbehaviourHandler h, CheckingLevel l>
Plugin<h, l> *Plugin<h, l>::fromInitialized(const clap_plugin *plugin, const char *method,
                                            ThreadCheck threadCheck) noexcept
{
    auto *self = from(plugin, method);
    if (!self || !self->ensureInitialized(method))
        return nullptr;
    (self->*threadCheck)(method);
    return self;
}

// Returns true only after an init() that succeeded. A call before init() and a call after a failed
// init() both return false, and the message tells the two apart through initCalled_.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::ensureInitialized(const char *method) const noexcept
{
    if (initialized_)
        return true;
    if constexpr (l != CheckingLevel::None)
    {
        // The fixed buffer keeps reporting free of allocation. snprintf truncates a message that
        // would not fit instead of overrunning.
        char msg[192];
        std::snprintf(msg, sizeof(msg),
                      initCalled_ ? "Host called %s after clap_plugin.init() failed"
                                  : "Host called %s before clap_plugin.init()",
                      method);
        _host.hostMisbehaving(msg);
    }
    return false;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::ensureMainThread(const char *method) const noexcept
{
    // Runs only at the Maximal level, and only when the host proxy says a thread check is
    // possible. A host without one gets no thread check at all rather than a false alarm.
    if constexpr (l == CheckingLevel::Maximal)
    {
        if (_host.canUseThreadCheck() && !_host.isMainThread())
        {
            char msg[192];
            std::snprintf(msg, sizeof(msg),
                          "Host called %s on the wrong thread: it must be called on the main "
                          "thread",
                          method);
            _host.hostMisbehaving(msg);
        }
    }
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::ensureAudioThread(const char *method) const noexcept
{
    // Same rule as ensureMainThread, for callbacks that belong on the audio thread.
    if constexpr (l == CheckingLevel::Maximal)
    {
        if (_host.canUseThreadCheck() && !_host.isAudioThread())
        {
            char msg[192];
            std::snprintf(msg, sizeof(msg),
                          "Host called %s on the wrong thread: it must be called on the audio "
                          "thread",
                          method);
            _host.hostMisbehaving(msg);
        }
    }
}

// The expected thread follows the lifecycle: an active plug-in expects the audio thread and an
// inactive one the main thread. clapParamsFlush needs this because it can be called in either
// state.
template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::ensureParamThread(const char *method) const noexcept
{
    if (isActive())
        ensureAudioThread(method);
    else
        ensureMainThread(method);
}

// Builds the headline from the method and a description of the bad argument, and passes any extra
// detail separately. At the None level nothing is reported, but callers still reject the argument.
template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::reportArgument(const char *method, const char *what,
                                  const char *detail) const noexcept
{
    if constexpr (l != CheckingLevel::None)
    {
        char kind[ReportTally::kTextSize];
        std::snprintf(kind, sizeof(kind), "Host called %s with %s", method, what);
        _host.hostMisbehaving(kind, detail);
    }
}

// Linear scan through paramsInfo over every index, so each call costs paramsCount() lookups. For
// example, with ids 10, 20 and 30, id 20 matches at index 1, while id 25 runs through all three
// and returns false. An index whose paramsInfo fails is skipped, not counted as a miss.
template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::isValidParamId(clap_id paramId) const noexcept
{
    const uint32_t count = paramsCount();
    clap_param_info info{};
    for (uint32_t i = 0; i < count; ++i)
        if (paramsInfo(i, &info) && info.id == paramId)
            return true;
    return false;
}

// ---- clap_plugin ----------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapInit(const clap_plugin *plugin) noexcept
{
    auto *self = from(plugin, "clap_plugin.init()");
    if (!self)
        return false;
    // A second init() changes nothing and returns the first result, so a plug-in whose first init
    // succeeded still reports success.
    if (self->initCalled_)
    {
        self->_host.hostMisbehaving("Host called clap_plugin.init() twice");
        return self->initialized_;
    }
    // Set before any other work, so that even a re-entrant or later call sees that init was
    // attempted, and ensureInitialized can word its message to match.
    self->initCalled_ = true;
    // The host's extensions may only be asked for from here on.
    self->_host.init();
    // Runs after _host.init() because the thread check depends on canUseThreadCheck, which is only
    // known once the host proxy has been initialized.
    self->ensureMainThread("clap_plugin.init()");
    // Only the hook's result decides whether every other callback will accept this instance later
    // on.
    self->initialized_ = self->init();
    return self->initialized_;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapDestroy(const clap_plugin *plugin) noexcept
{
    // There is no initialized check here, so destroy is accepted after a failed init or with no
    // init at all, and the instance is freed either way.
    auto *self = from(plugin, "clap_plugin.destroy()");
    if (!self)
        return;
    self->ensureMainThread("clap_plugin.destroy()");
    // Before freeing, the lifecycle is taken down in the same order the host should have used:
    // stop processing, then deactivate. The flags are cleared after each hook returns.
    if (self->isActive())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.destroy() on an active plugin: "
                                    "deactivating it first");
        if (self->isProcessing())
        {
            self->stopProcessing();
            self->processing_.store(false, std::memory_order_release);
        }
        self->deactivate();
        self->active_.store(false, std::memory_order_release);
    }
    // Called while self is still alive, just before the delete that ends every use of this
    // instance.
    self->_host.reportRecurrences();
    delete self;
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapActivate(const clap_plugin *plugin, double sampleRate,
                                uint32_t minFrameCount, uint32_t maxFrameCount) noexcept
{
    // activate is main-thread only; a wrong thread is reported but does not block activation.
    auto *self = fromInitialized(plugin, "clap_plugin.activate()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    // Returns false rather than calling activate() again, so the running state stays as it was.
    if (self->isActive())
    {
        // Activating again would reset the audio side while it may be running.
        self->_host.hostMisbehaving("Host called clap_plugin.activate() on an active plugin");
        return false;
    }
    // Rejected at every checking level. For example, NaN, 0 and -44100 all fail, and "%g" formats
    // the value, so NaN shows as "nan" in the detail.
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
    {
        char rate[32];
        std::snprintf(rate, sizeof(rate), "%g", sampleRate);
        self->reportArgument("clap_plugin.activate()", "an invalid sample rate", rate);
        return false;
    }
    // A min greater than max is reported only at the Maximal level, and activation still goes on
    // with the values as given.
    if constexpr (l == CheckingLevel::Maximal)
        if (minFrameCount > maxFrameCount)
            self->reportArgument("clap_plugin.activate()",
                                 "min_frames_count greater than max_frames_count");
    // On failure nothing is stored, so the plug-in stays inactive and sampleRate_ keeps its
    // earlier value.
    if (!self->activate(sampleRate, minFrameCount, maxFrameCount))
        return false;
    self->sampleRate_ = sampleRate;
    // The release store comes after sampleRate_ and everything activate() did, so a thread that
    // sees active_ as true with acquire ordering also sees that state.
    self->active_.store(true, std::memory_order_release);
    return true;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapDeactivate(const clap_plugin *plugin) noexcept
{
    auto *self = fromInitialized(plugin, "clap_plugin.deactivate()", &Plugin::ensureMainThread);
    if (!self)
        return;
    // A second deactivate is reported and ignored, so deactivate() is never run twice in a row.
    if (!self->isActive())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.deactivate() on a deactivated plugin");
        return;
    }
    // When the host skipped stop_processing, only the flag is cleared; stopProcessing() is not
    // called on this path, unlike in clapDestroy.
    if (self->isProcessing())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.deactivate() while processing, "
                                    "without calling clap_plugin.stop_processing()");
        self->processing_.store(false, std::memory_order_release);
    }
    self->deactivate();
    self->active_.store(false, std::memory_order_release);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStartProcessing(const clap_plugin *plugin) noexcept
{
    auto *self =
        fromInitialized(plugin, "clap_plugin.start_processing()", &Plugin::ensureAudioThread);
    if (!self)
        return false;
    // Processing may start only between activate and deactivate, the same gate that process,
    // stop_processing and reset use.
    if (!self->isActive())
    {
        self->_host.hostMisbehaving(
            "Host called clap_plugin.start_processing() on a deactivated plugin");
        return false;
    }
    // A duplicate start is reported but answered with true, since the plug-in is already in the
    // state the host asked for.
    if (self->isProcessing())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.start_processing() twice");
        return true;
    }
    // processing_ records the hook's result, so a failed start leaves the plug-in active but not
    // processing, and process() calls are then refused.
    const bool started = self->startProcessing();
    self->processing_.store(started, std::memory_order_release);
    return started;
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapStopProcessing(const clap_plugin *plugin) noexcept
{
    auto *self =
        fromInitialized(plugin, "clap_plugin.stop_processing()", &Plugin::ensureAudioThread);
    if (!self)
        return;
    if (!self->isActive())
    {
        self->_host.hostMisbehaving(
            "Host called clap_plugin.stop_processing() on a deactivated plugin");
        return;
    }
    // Without a matching start there is nothing to stop, so stopProcessing() is called only for a
    // plug-in that is processing.
    if (!self->isProcessing())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.stop_processing() without calling "
                                    "clap_plugin.start_processing()");
        return;
    }
    self->stopProcessing();
    self->processing_.store(false, std::memory_order_release);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapReset(const clap_plugin *plugin) noexcept
{
    // reset needs the plug-in to be active but not processing, so it can be called between
    // stop_processing and start_processing.
    auto *self = fromInitialized(plugin, "clap_plugin.reset()", &Plugin::ensureAudioThread);
    if (!self)
        return;
    if (!self->isActive())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.reset() on a deactivated plugin");
        return;
    }
    self->reset();
}

template <MisbehaviourHandler h, CheckingLevel l>
clap_process_status Plugin<h, l>::clapProcess(const clap_plugin *plugin,
                                              const clap_process *process) noexcept
{
    // The checks run in order: instance and init, active, processing, and then the arguments. Each
    // failure returns CLAP_PROCESS_ERROR without reaching process().
    auto *self = fromInitialized(plugin, "clap_plugin.process()", &Plugin::ensureAudioThread);
    if (!self)
        return CLAP_PROCESS_ERROR;
    if (!self->isActive())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.process() on a deactivated plugin");
        return CLAP_PROCESS_ERROR;
    }
    if (!self->isProcessing())
    {
        self->_host.hostMisbehaving("Host called clap_plugin.process() without calling "
                                    "clap_plugin.start_processing()");
        return CLAP_PROCESS_ERROR;
    }
    // The state checks come first, so a null clap_process from a host that also skipped
    // start_processing is reported only as the missing start.
    if (!process)
    {
        self->reportArgument("clap_plugin.process()", "a null clap_process");
        return CLAP_PROCESS_ERROR;
    }
    // Fast path: with both lists complete, the host's own clap_process is passed on untouched and
    // nothing is copied.
    if (detail::usable(process->in_events) && detail::usable(process->out_events))
        return self->process(process);

    // A host that left out an event list gets an empty one in its place.
    if (!detail::usable(process->in_events))
        self->reportArgument("clap_plugin.process()", "a null or incomplete in_events list");
    if (!detail::usable(process->out_events))
        self->reportArgument("clap_plugin.process()", "a null or incomplete out_events list");
    // The host's struct is const, so a local copy takes the substitutes. For example, an in_events
    // that has size but a null get is swapped for the empty list, while a complete out_events is
    // kept as it is. The copy lives only for this call.
    clap_process patched = *process;
    if (!detail::usable(patched.in_events))
        patched.in_events = &detail::emptyInputEvents;
    if (!detail::usable(patched.out_events))
        patched.out_events = &detail::refusingOutputEvents;
    return self->process(&patched);
}

template <MisbehaviourHandler h, CheckingLevel l>
const void *Plugin<h, l>::clapExtension(const clap_plugin *plugin, const char *id) noexcept
{
    // Uses from() only, so extensions can be queried before init or after a failed init, and no
    // thread check is made.
    auto *self = from(plugin, "clap_plugin.get_extension()");
    if (!self)
        return nullptr;
    if (!id)
    {
        self->reportArgument("clap_plugin.get_extension()", "a null id");
        return nullptr;
    }
    // Each table is handed out only when the matching implements* hook agrees. The tables are
    // static, so every instance of this Plugin type shares them and finds itself through
    // plugin_data.
    if (!std::strcmp(id, CLAP_EXT_TAIL) && self->implementsTail())
        return &pluginTail_;
    if (!std::strcmp(id, CLAP_EXT_STATE) && self->implementsState())
        return &pluginState_;
    if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS) && self->implementsAudioPorts())
        return &pluginAudioPorts_;
    // Both the current and the compatibility id map to the same table.
    if ((!std::strcmp(id, CLAP_EXT_AUDIO_PORTS_ACTIVATION) ||
         !std::strcmp(id, CLAP_EXT_AUDIO_PORTS_ACTIVATION_COMPAT)) &&
        self->implementsAudioPortsActivation())
        return &pluginAudioPortsActivation_;
    if (!std::strcmp(id, CLAP_EXT_PARAMS) && self->implementsParams())
        return &pluginParams_;
    if (!std::strcmp(id, CLAP_EXT_NOTE_PORTS) && self->implementsNotePorts())
        return &pluginNotePorts_;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) && self->implementsTimerSupport())
        return &pluginTimerSupport_;
    if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) && self->implementsPosixFdSupport())
        return &pluginPosixFdSupport_;
    if (!std::strcmp(id, CLAP_EXT_GUI) && self->implementsGui())
        return &pluginGui_;
    // An id not matched above, or one whose implements* check said no, is passed to the extension
    // hook.
    return self->extension(id);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnMainThread(const clap_plugin *plugin) noexcept
{
    // Needs a successful init as well as the main thread before onMainThread is called.
    auto *self = fromInitialized(plugin, "clap_plugin.on_main_thread()", &Plugin::ensureMainThread);
    if (!self)
        return;
    self->onMainThread();
}

// ---- clap.tail, clap.state --------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapTailGet(const clap_plugin *plugin) noexcept
{
    // The thread is not checked here. An inactive plug-in is reported, yet tailGet() is still
    // called and its value is returned.
    auto *self = from(plugin, "clap_plugin_tail.get()");
    if (!self || !self->ensureInitialized("clap_plugin_tail.get()"))
        return 0;
    if (!self->isActive())
        self->_host.hostMisbehaving("Host called clap_plugin_tail.get() on a deactivated plugin");
    return self->tailGet();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStateSave(const clap_plugin *plugin, const clap_ostream *stream) noexcept
{
    auto *self = fromInitialized(plugin, "clap_plugin_state.save()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    // A stream with no write callback is refused as well as a null one, so stateSave always gets a
    // stream it can write to.
    if (!stream || !stream->write)
    {
        self->reportArgument("clap_plugin_state.save()", "a null or incomplete stream");
        return false;
    }
    return self->stateSave(stream);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapStateLoad(const clap_plugin *plugin, const clap_istream *stream) noexcept
{
    auto *self = fromInitialized(plugin, "clap_plugin_state.load()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    // The same rule as save, with read as the callback that must be present.
    if (!stream || !stream->read)
    {
        self->reportArgument("clap_plugin_state.load()", "a null or incomplete stream");
        return false;
    }
    return self->stateLoad(stream);
}

// ---- clap.audio-ports, clap.audio-ports-activation --------------------------

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapAudioPortsCount(const clap_plugin *plugin, bool isInput) noexcept
{
    auto *self =
        fromInitialized(plugin, "clap_plugin_audio_ports.count()", &Plugin::ensureMainThread);
    if (!self)
        return 0;
    return self->audioPortsCount(isInput);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapAudioPortsInfo(const clap_plugin *plugin, uint32_t index, bool isInput,
                                      clap_audio_port_info *info) noexcept
{
    const char *method = "clap_plugin_audio_ports.get()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    if (!info)
    {
        self->reportArgument(method, "a null info pointer");
        return false;
    }
    // Bounds are checked against the hook's own count for the same direction. For example, with 2
    // input ports, index 2 is refused.
    if (index >= self->audioPortsCount(isInput))
    {
        self->reportArgument(method, "an out of range port index");
        return false;
    }
    return self->audioPortsInfo(index, isInput, info);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapAudioPortsActivationCanActivateWhileProcessing(
    const clap_plugin *plugin) noexcept
{
    const char *method = "clap_plugin_audio_ports_activation.can_activate_while_processing()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    return self->audioPortsActivationCanActivateWhileProcessing();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapAudioPortsActivationSetActive(const clap_plugin *plugin, bool isInput,
                                                     uint32_t portIndex, bool isActive,
                                                     uint32_t sampleSize) noexcept
{
    const char *method = "clap_plugin_audio_ports_activation.set_active()";
    // The thread check is chosen by state, active meaning the audio thread and inactive the main
    // thread, the same rule as ensureParamThread.
    auto *self = from(plugin, method);
    if (!self || !self->ensureInitialized(method))
        return false;
    if (self->isActive())
        self->ensureAudioThread(method);
    else
        self->ensureMainThread(method);
    // While active, the change is allowed only if the plug-in says it can activate ports while
    // processing. Otherwise it is refused before any port check.
    if (self->isActive() && !self->audioPortsActivationCanActivateWhileProcessing())
    {
        self->_host.hostMisbehaving("Host called clap_plugin_audio_ports_activation.set_active() "
                                    "on an active plugin that cannot change it while active");
        return false;
    }
    // Checked against the port count for the direction given. For example, with one output port,
    // portIndex 1 fails.
    if (portIndex >= self->audioPortsCount(isInput))
    {
        self->reportArgument(method, "an out of range port index");
        return false;
    }
    // 0 leaves the sample size open; otherwise it must be one a port can carry.
    if (sampleSize != 0 && sampleSize != 32 && sampleSize != 64)
    {
        // For example, a sampleSize of 16 is refused here, while 0, 32 and 64 reach the hook.
        self->reportArgument(method, "a sample size other than 0, 32 or 64");
        return false;
    }
    return self->audioPortsActivationSetActive(isInput, portIndex, isActive, sampleSize);
}

// ---- clap.params -------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapParamsCount(const clap_plugin *plugin) noexcept
{
    auto *self = fromInitialized(plugin, "clap_plugin_params.count()", &Plugin::ensureMainThread);
    if (!self)
        return 0;
    return self->paramsCount();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsInfo(const clap_plugin *plugin, uint32_t paramIndex,
                                  clap_param_info *info) noexcept
{
    const char *method = "clap_plugin_params.get_info()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    if (!info)
    {
        self->reportArgument(method, "a null info pointer");
        return false;
    }
    // Out-of-range indices never reach paramsInfo. For example, with 3 parameters, index 3 is
    // refused.
    if (paramIndex >= self->paramsCount())
    {
        self->reportArgument(method, "an out of range parameter index");
        return false;
    }
    return self->paramsInfo(paramIndex, info);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsValue(const clap_plugin *plugin, clap_id paramId,
                                   double *value) noexcept
{
    const char *method = "clap_plugin_params.get_value()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    if (!value)
    {
        self->reportArgument(method, "a null value pointer");
        return false;
    }
    // Ids are checked by scanning every parameter, so each get_value costs paramsCount()
    // paramsInfo calls.
    if (!self->isValidParamId(paramId))
    {
        self->reportArgument(method, "an unknown parameter id");
        return false;
    }
    return self->paramsValue(paramId, value);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsValueToText(const clap_plugin *plugin, clap_id paramId, double value,
                                         char *display, uint32_t size) noexcept
{
    const char *method = "clap_plugin_params.value_to_text()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // A size of 0 is refused because the hook could not even store a terminating null.
    if (!display || size == 0)
    {
        self->reportArgument(method, "a null or empty buffer");
        return false;
    }
    if (!self->isValidParamId(paramId))
    {
        self->reportArgument(method, "an unknown parameter id");
        return false;
    }
    return self->paramsValueToText(paramId, value, display, size);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapParamsTextToValue(const clap_plugin *plugin, clap_id paramId,
                                         const char *display, double *value) noexcept
{
    const char *method = "clap_plugin_params.text_to_value()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // Both pointers are needed: one to read the text and one to store the parsed value.
    if (!display || !value)
    {
        self->reportArgument(method, "a null text or value pointer");
        return false;
    }
    if (!self->isValidParamId(paramId))
    {
        self->reportArgument(method, "an unknown parameter id");
        return false;
    }
    return self->paramsTextToValue(paramId, display, value);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapParamsFlush(const clap_plugin *plugin, const clap_input_events *in,
                                   const clap_output_events *out) noexcept
{
    const char *method = "clap_plugin_params.flush()";
    // flush may be called while active or inactive, so the expected thread is chosen from the
    // state.
    auto *self = fromInitialized(plugin, method, &Plugin::ensureParamThread);
    if (!self)
        return;
    // As in clapProcess, a missing or incomplete list is reported and then replaced, so
    // paramsFlush always gets lists it can call.
    if (!detail::usable(in))
    {
        self->reportArgument(method, "a null or incomplete input event list");
        in = &detail::emptyInputEvents;
    }
    // A refused output list means events the plug-in pushes here are dropped and try_push reports
    // false.
    if (!detail::usable(out))
    {
        self->reportArgument(method, "a null or incomplete output event list");
        out = &detail::refusingOutputEvents;
    }
    self->paramsFlush(in, out);
}

// ---- clap.note-ports -----------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
uint32_t Plugin<h, l>::clapNotePortsCount(const clap_plugin *plugin, bool isInput) noexcept
{
    auto *self =
        fromInitialized(plugin, "clap_plugin_note_ports.count()", &Plugin::ensureMainThread);
    if (!self)
        return 0;
    return self->notePortsCount(isInput);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapNotePortsInfo(const clap_plugin *plugin, uint32_t index, bool isInput,
                                     clap_note_port_info *info) noexcept
{
    const char *method = "clap_plugin_note_ports.get()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    if (!info)
    {
        self->reportArgument(method, "a null info pointer");
        return false;
    }
    // Same bounds rule as the audio ports, applied to the note port count for the given direction.
    if (index >= self->notePortsCount(isInput))
    {
        self->reportArgument(method, "an out of range port index");
        return false;
    }
    return self->notePortsInfo(index, isInput, info);
}

// ---- clap.timer-support, clap.posix-fd-support ----------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnTimer(const clap_plugin *plugin, clap_id timerId) noexcept
{
    // The timer id is passed on unchecked; the hook alone decides whether it knows it.
    auto *self =
        fromInitialized(plugin, "clap_plugin_timer_support.on_timer()", &Plugin::ensureMainThread);
    if (!self)
        return;
    self->onTimer(timerId);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapOnPosixFd(const clap_plugin *plugin, int fd,
                                 clap_posix_fd_flags_t flags) noexcept
{
    // fd and flags are forwarded as given, with no range or flag check.
    auto *self =
        fromInitialized(plugin, "clap_plugin_posix_fd_support.on_fd()", &Plugin::ensureMainThread);
    if (!self)
        return;
    self->onPosixFd(fd, flags);
}

// ---- clap.gui ------------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiIsApiSupported(const clap_plugin *plugin, const char *api,
                                         bool isFloating) noexcept
{
    const char *method = "clap_plugin_gui.is_api_supported()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // A null api is refused before guiIsApiSupported, so the hook can compare the string directly.
    if (!api)
    {
        self->reportArgument(method, "a null api");
        return false;
    }
    return self->guiIsApiSupported(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetPreferredApi(const clap_plugin *plugin, const char **api,
                                          bool *isFloating) noexcept
{
    const char *method = "clap_plugin_gui.get_preferred_api()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // Both out-pointers must be valid, because the hook writes the api and the floating choice
    // through them.
    if (!api || !isFloating)
    {
        self->reportArgument(method, "a null pointer");
        return false;
    }
    return self->guiGetPreferredApi(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiCreate(const clap_plugin *plugin, const char *api,
                                 bool isFloating) noexcept
{
    const char *method = "clap_plugin_gui.create()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // The same null-api rule as is_api_supported, checked before any window is created.
    if (!api)
    {
        self->reportArgument(method, "a null api");
        return false;
    }
    return self->guiCreate(api, isFloating);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapGuiDestroy(const clap_plugin *plugin) noexcept
{
    // Only init and the thread are checked, with no test that a GUI was created first.
    auto *self = fromInitialized(plugin, "clap_plugin_gui.destroy()", &Plugin::ensureMainThread);
    if (!self)
        return;
    self->guiDestroy();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetScale(const clap_plugin *plugin, double scale) noexcept
{
    const char *method = "clap_plugin_gui.set_scale()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // Rejects NaN, infinities, zero and negative values. For example, a scale of 1.5 passes, while
    // 0 and -2 are refused.
    if (!std::isfinite(scale) || scale <= 0.0)
    {
        self->reportArgument(method, "an invalid scale");
        return false;
    }
    return self->guiSetScale(scale);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetSize(const clap_plugin *plugin, uint32_t *width,
                                  uint32_t *height) noexcept
{
    const char *method = "clap_plugin_gui.get_size()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // Both out-pointers must be valid, because guiGetSize writes the size through them.
    if (!width || !height)
    {
        self->reportArgument(method, "a null pointer");
        return false;
    }
    return self->guiGetSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiCanResize(const clap_plugin *plugin) noexcept
{
    // Passes the hook's answer back unchanged.
    auto *self = fromInitialized(plugin, "clap_plugin_gui.can_resize()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    return self->guiCanResize();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiGetResizeHints(const clap_plugin *plugin,
                                         clap_gui_resize_hints *hints) noexcept
{
    const char *method = "clap_plugin_gui.get_resize_hints()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // A null hints pointer is refused, since guiGetResizeHints fills the struct it points to.
    if (!hints)
    {
        self->reportArgument(method, "a null pointer");
        return false;
    }
    return self->guiGetResizeHints(hints);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiAdjustSize(const clap_plugin *plugin, uint32_t *width,
                                     uint32_t *height) noexcept
{
    const char *method = "clap_plugin_gui.adjust_size()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // The pointers are both input and output, since the hook adjusts the proposed size in place.
    if (!width || !height)
    {
        self->reportArgument(method, "a null pointer");
        return false;
    }
    return self->guiAdjustSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetSize(const clap_plugin *plugin, uint32_t width,
                                  uint32_t height) noexcept
{
    // Width and height reach guiSetSize unchecked, zero included.
    auto *self = fromInitialized(plugin, "clap_plugin_gui.set_size()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    return self->guiSetSize(width, height);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetParent(const clap_plugin *plugin, const clap_window *window) noexcept
{
    const char *method = "clap_plugin_gui.set_parent()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // The window's api string must be present too, since it tells the hook how to read the window
    // handle.
    if (!window || !window->api)
    {
        self->reportArgument(method, "a null window or window api");
        return false;
    }
    return self->guiSetParent(window);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiSetTransient(const clap_plugin *plugin,
                                       const clap_window *window) noexcept
{
    const char *method = "clap_plugin_gui.set_transient()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return false;
    // The same window check as set_parent.
    if (!window || !window->api)
    {
        self->reportArgument(method, "a null window or window api");
        return false;
    }
    return self->guiSetTransient(window);
}

template <MisbehaviourHandler h, CheckingLevel l>
void Plugin<h, l>::clapGuiSuggestTitle(const clap_plugin *plugin, const char *title) noexcept
{
    const char *method = "clap_plugin_gui.suggest_title()";
    auto *self = fromInitialized(plugin, method, &Plugin::ensureMainThread);
    if (!self)
        return;
    // A null title is reported and dropped, so guiSuggestTitle always gets a string.
    if (!title)
    {
        self->reportArgument(method, "a null title");
        return;
    }
    self->guiSuggestTitle(title);
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiShow(const clap_plugin *plugin) noexcept
{
    // No state is checked before guiShow beyond init and the thread.
    auto *self = fromInitialized(plugin, "clap_plugin_gui.show()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    return self->guiShow();
}

template <MisbehaviourHandler h, CheckingLevel l>
bool Plugin<h, l>::clapGuiHide(const clap_plugin *plugin) noexcept
{
    // The same checks as show, then guiHide's answer is returned.
    auto *self = fromInitialized(plugin, "clap_plugin_gui.hide()", &Plugin::ensureMainThread);
    if (!self)
        return false;
    return self->guiHide();
}

// ---- extension tables ------------------------------------------------------------

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_tail Plugin<h, l>::pluginTail_{&Plugin::clapTailGet};

// Each static table below is built once per template instantiation from the static callbacks
// above, and clapExtension hands out its address.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_state Plugin<h, l>::pluginState_{&Plugin::clapStateSave, &Plugin::clapStateLoad};

template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_audio_ports Plugin<h, l>::pluginAudioPorts_{&Plugin::clapAudioPortsCount,
                                                              &Plugin::clapAudioPortsInfo};

// The fields follow the C struct order: can_activate_while_processing first, then set_active.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_audio_ports_activation Plugin<h, l>::pluginAudioPortsActivation_{
    &Plugin::clapAudioPortsActivationCanActivateWhileProcessing,
    &Plugin::clapAudioPortsActivationSetActive};

// The six callbacks are listed in the field order of clap_plugin_params.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_params Plugin<h, l>::pluginParams_{
    &Plugin::clapParamsCount,       &Plugin::clapParamsInfo,        &Plugin::clapParamsValue,
    &Plugin::clapParamsValueToText, &Plugin::clapParamsTextToValue, &Plugin::clapParamsFlush};

// count comes first, then get, as in the C struct.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_note_ports Plugin<h, l>::pluginNotePorts_{&Plugin::clapNotePortsCount,
                                                            &Plugin::clapNotePortsInfo};

// A single entry: on_timer.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_timer_support Plugin<h, l>::pluginTimerSupport_{&Plugin::clapOnTimer};

// A single entry: on_fd.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_posix_fd_support Plugin<h, l>::pluginPosixFdSupport_{&Plugin::clapOnPosixFd};

// The fifteen callbacks follow the field order of clap_plugin_gui, so a mismatch would route a
// host call to the wrong callback.
template <MisbehaviourHandler h, CheckingLevel l>
const clap_plugin_gui Plugin<h, l>::pluginGui_{&Plugin::clapGuiIsApiSupported,
                                               &Plugin::clapGuiGetPreferredApi,
                                               &Plugin::clapGuiCreate,
                                               &Plugin::clapGuiDestroy,
                                               &Plugin::clapGuiSetScale,
                                               &Plugin::clapGuiGetSize,
                                               &Plugin::clapGuiCanResize,
                                               &Plugin::clapGuiGetResizeHints,
                                               &Plugin::clapGuiAdjustSize,
                                               &Plugin::clapGuiSetSize,
                                               &Plugin::clapGuiSetParent,
                                               &Plugin::clapGuiSetTransient,
                                               &Plugin::clapGuiSuggestTitle,
                                               &Plugin::clapGuiShow,
                                               &Plugin::clapGuiHide};

} // namespace clap::helpers
