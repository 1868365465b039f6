#pragma once

// Base class of a CLAP plug-in object. It embeds the clap_plugin the host
// talks to, turns the host's C calls into the virtual operations below,
// checks each call (calling thread, call order, arguments) and reports every
// misbehaviour through the host's log:
//   - the host's, with CLAP_LOG_HOST_MISBEHAVING;
//   - the plug-in's (a host function called from the wrong thread), with
//     CLAP_LOG_PLUGIN_MISBEHAVING.
// Each kind of misbehaviour is reported once per instance; destroy adds one
// line saying how often each recurred.
// A report never stops a call made from the wrong thread. A call made out of
// order is refused with its failure result when carrying it out would be
// unsafe (processing while inactive, activating twice, ...).
//
// Threads: the object is created, initialised and destroyed on the host's
// main thread; `active` is written there, `processing` on the audio thread;
// both are atomics because the other thread reads them in its checks.

#include <atomic>
#include <cstdint>

#include <clap/plugin.h>
#include <clap/ext/audio-ports-activation.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/posix-fd-support.h>
#include <clap/ext/state.h>
#include <clap/ext/tail.h>
#include <clap/ext/timer-support.h>

#include "checking-level.hh"
#include "host-proxy.hh"
#include "misbehaviour-handler.hh"

namespace clap::helpers
{

template <MisbehaviourHandler h, CheckingLevel l> class Plugin
{
  public:
    using Host = HostProxy<h, l>;

    const clap_plugin *clapPlugin() const noexcept { return &plugin_; }

    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

  protected:
    Plugin(const clap_plugin_descriptor *desc, const clap_host *host) noexcept;
    virtual ~Plugin();

    // ---- life cycle and audio ---------------------------------------------
    virtual bool init() noexcept { return true; }
    virtual bool activate(double sampleRate, uint32_t minFrameCount,
                          uint32_t maxFrameCount) noexcept
    {
        (void)sampleRate, (void)minFrameCount, (void)maxFrameCount;
        return true;
    }
    virtual void deactivate() noexcept {}
    virtual bool startProcessing() noexcept { return true; }
    virtual void stopProcessing() noexcept {}
    virtual clap_process_status process(const clap_process *process) noexcept
    {
        (void)process;
        return CLAP_PROCESS_SLEEP;
    }
    virtual void reset() noexcept {}
    virtual void onMainThread() noexcept {}
    // Extensions the base does not know; any id not answered here gets null.
    virtual const void *extension(const char *id) noexcept
    {
        (void)id;
        return nullptr;
    }

    // ---- clap.tail ---------------------------------------------------------
    virtual bool implementsTail() const noexcept { return false; }
    virtual uint32_t tailGet() const noexcept { return 0; }

    // ---- clap.state --------------------------------------------------------
    virtual bool implementsState() const noexcept { return false; }
    virtual bool stateSave(const clap_ostream *stream) noexcept
    {
        (void)stream;
        return false;
    }
    virtual bool stateLoad(const clap_istream *stream) noexcept
    {
        (void)stream;
        return false;
    }

    // ---- clap.audio-ports --------------------------------------------------
    virtual bool implementsAudioPorts() const noexcept { return false; }
    virtual uint32_t audioPortsCount(bool isInput) const noexcept
    {
        (void)isInput;
        return 0;
    }
    virtual bool audioPortsInfo(uint32_t index, bool isInput,
                                clap_audio_port_info *info) const noexcept
    {
        (void)index, (void)isInput, (void)info;
        return false;
    }

    // ---- clap.audio-ports-activation ----------------------------------------
    virtual bool implementsAudioPortsActivation() const noexcept { return false; }
    virtual bool audioPortsActivationCanActivateWhileProcessing() const noexcept { return false; }
    virtual bool audioPortsActivationSetActive(bool isInput, uint32_t portIndex, bool isActive,
                                               uint32_t sampleSize) noexcept
    {
        (void)isInput, (void)portIndex, (void)isActive, (void)sampleSize;
        return false;
    }

    // ---- clap.params -------------------------------------------------------
    virtual bool implementsParams() const noexcept { return false; }
    virtual uint32_t paramsCount() const noexcept { return 0; }
    virtual bool paramsInfo(uint32_t paramIndex, clap_param_info *info) const noexcept
    {
        (void)paramIndex, (void)info;
        return false;
    }
    virtual bool paramsValue(clap_id paramId, double *value) noexcept
    {
        (void)paramId, (void)value;
        return false;
    }
    virtual bool paramsValueToText(clap_id paramId, double value, char *display,
                                   uint32_t size) noexcept
    {
        (void)paramId, (void)value, (void)display, (void)size;
        return false;
    }
    virtual bool paramsTextToValue(clap_id paramId, const char *display, double *value) noexcept
    {
        (void)paramId, (void)display, (void)value;
        return false;
    }
    virtual void paramsFlush(const clap_input_events *in, const clap_output_events *out) noexcept
    {
        (void)in, (void)out;
    }
    // Whether an id names a parameter; the default looks through paramsInfo.
    virtual bool isValidParamId(clap_id paramId) const noexcept;

    // ---- clap.note-ports ---------------------------------------------------
    virtual bool implementsNotePorts() const noexcept { return false; }
    virtual uint32_t notePortsCount(bool isInput) const noexcept
    {
        (void)isInput;
        return 0;
    }
    virtual bool notePortsInfo(uint32_t index, bool isInput,
                               clap_note_port_info *info) const noexcept
    {
        (void)index, (void)isInput, (void)info;
        return false;
    }

    // ---- clap.timer-support, clap.posix-fd-support -------------------------
    virtual bool implementsTimerSupport() const noexcept { return false; }
    virtual void onTimer(clap_id timerId) noexcept { (void)timerId; }
    virtual bool implementsPosixFdSupport() const noexcept { return false; }
    virtual void onPosixFd(int fd, clap_posix_fd_flags_t flags) noexcept { (void)fd, (void)flags; }

    // ---- clap.gui ----------------------------------------------------------
    virtual bool implementsGui() const noexcept { return false; }
    virtual bool guiIsApiSupported(const char *api, bool isFloating) noexcept
    {
        (void)api, (void)isFloating;
        return false;
    }
    virtual bool guiGetPreferredApi(const char **api, bool *isFloating) noexcept
    {
        (void)api, (void)isFloating;
        return false;
    }
    virtual bool guiCreate(const char *api, bool isFloating) noexcept
    {
        (void)api, (void)isFloating;
        return false;
    }
    virtual void guiDestroy() noexcept {}
    virtual bool guiSetScale(double scale) noexcept
    {
        (void)scale;
        return false;
    }
    virtual bool guiShow() noexcept { return false; }
    virtual bool guiHide() noexcept { return false; }
    virtual bool guiGetSize(uint32_t *width, uint32_t *height) noexcept
    {
        (void)width, (void)height;
        return false;
    }
    virtual bool guiCanResize() const noexcept { return false; }
    virtual bool guiGetResizeHints(clap_gui_resize_hints *hints) noexcept
    {
        (void)hints;
        return false;
    }
    virtual bool guiAdjustSize(uint32_t *width, uint32_t *height) noexcept
    {
        (void)width, (void)height;
        return false;
    }
    virtual bool guiSetSize(uint32_t width, uint32_t height) noexcept
    {
        (void)width, (void)height;
        return false;
    }
    virtual bool guiSetParent(const clap_window *window) noexcept
    {
        (void)window;
        return false;
    }
    virtual bool guiSetTransient(const clap_window *window) noexcept
    {
        (void)window;
        return false;
    }
    virtual void guiSuggestTitle(const char *title) noexcept { (void)title; }

    // ---- services for the derived plug-in ---------------------------------
    void log(clap_log_severity severity, const char *msg) const noexcept
    {
        _host.log(severity, msg);
    }
    // `kind` is a fixed text, `detail` what varies (see HostProxy).
    void hostMisbehaving(const char *kind, const char *detail = nullptr) const noexcept
    {
        _host.hostMisbehaving(kind, detail);
    }
    void pluginMisbehaving(const char *kind, const char *detail = nullptr) const noexcept
    {
        _host.pluginMisbehaving(kind, detail);
    }

    bool isActive() const noexcept { return active_.load(std::memory_order_acquire); }
    bool isProcessing() const noexcept { return processing_.load(std::memory_order_acquire); }
    double sampleRate() const noexcept { return sampleRate_; }

    Host _host;

  private:
    // The base's own checks, each reporting what it finds.
    bool ensureInitialized(const char *method) const noexcept;
    void ensureMainThread(const char *method) const noexcept;
    void ensureAudioThread(const char *method) const noexcept;
    void ensureParamThread(const char *method) const noexcept;
    // `what` names the faulty argument; `detail` is its value, when shown.
    void reportArgument(const char *method, const char *what,
                        const char *detail = nullptr) const noexcept;

    // Finds the object behind a clap_plugin; null (reported on standard
    // error) when the host hands over something that is not one of ours.
    static Plugin *from(const clap_plugin *plugin, const char *method) noexcept;
    // The common prologue of a call: one of ours, initialised, and on the
    // thread the call belongs to (a wrong thread is reported, not refused).
    using ThreadCheck = void (Plugin::*)(const char *) const noexcept;
    static Plugin *fromInitialized(const clap_plugin *plugin, const char *method,
                                   ThreadCheck threadCheck) noexcept;

    // clap_plugin
    static bool clapInit(const clap_plugin *plugin) noexcept;
    static void clapDestroy(const clap_plugin *plugin) noexcept;
    static bool clapActivate(const clap_plugin *plugin, double sampleRate, uint32_t minFrameCount,
                             uint32_t maxFrameCount) noexcept;
    static void clapDeactivate(const clap_plugin *plugin) noexcept;
    static bool clapStartProcessing(const clap_plugin *plugin) noexcept;
    static void clapStopProcessing(const clap_plugin *plugin) noexcept;
    static void clapReset(const clap_plugin *plugin) noexcept;
    static clap_process_status clapProcess(const clap_plugin *plugin,
                                           const clap_process *process) noexcept;
    static const void *clapExtension(const clap_plugin *plugin, const char *id) noexcept;
    static void clapOnMainThread(const clap_plugin *plugin) noexcept;

    // clap.tail, clap.state
    static uint32_t clapTailGet(const clap_plugin *plugin) noexcept;
    static bool clapStateSave(const clap_plugin *plugin, const clap_ostream *stream) noexcept;
    static bool clapStateLoad(const clap_plugin *plugin, const clap_istream *stream) noexcept;

    // clap.audio-ports, clap.audio-ports-activation
    static uint32_t clapAudioPortsCount(const clap_plugin *plugin, bool isInput) noexcept;
    static bool clapAudioPortsInfo(const clap_plugin *plugin, uint32_t index, bool isInput,
                                   clap_audio_port_info *info) noexcept;
    static bool
    clapAudioPortsActivationCanActivateWhileProcessing(const clap_plugin *plugin) noexcept;
    static bool clapAudioPortsActivationSetActive(const clap_plugin *plugin, bool isInput,
                                                  uint32_t portIndex, bool isActive,
                                                  uint32_t sampleSize) noexcept;

    // clap.params
    static uint32_t clapParamsCount(const clap_plugin *plugin) noexcept;
    static bool clapParamsInfo(const clap_plugin *plugin, uint32_t paramIndex,
                               clap_param_info *info) noexcept;
    static bool clapParamsValue(const clap_plugin *plugin, clap_id paramId, double *value) noexcept;
    static bool clapParamsValueToText(const clap_plugin *plugin, clap_id paramId, double value,
                                      char *display, uint32_t size) noexcept;
    static bool clapParamsTextToValue(const clap_plugin *plugin, clap_id paramId,
                                      const char *display, double *value) noexcept;
    static void clapParamsFlush(const clap_plugin *plugin, const clap_input_events *in,
                                const clap_output_events *out) noexcept;

    // clap.note-ports
    static uint32_t clapNotePortsCount(const clap_plugin *plugin, bool isInput) noexcept;
    static bool clapNotePortsInfo(const clap_plugin *plugin, uint32_t index, bool isInput,
                                  clap_note_port_info *info) noexcept;

    // clap.timer-support, clap.posix-fd-support
    static void clapOnTimer(const clap_plugin *plugin, clap_id timerId) noexcept;
    static void clapOnPosixFd(const clap_plugin *plugin, int fd,
                              clap_posix_fd_flags_t flags) noexcept;

    // clap.gui
    static bool clapGuiIsApiSupported(const clap_plugin *plugin, const char *api,
                                      bool isFloating) noexcept;
    static bool clapGuiGetPreferredApi(const clap_plugin *plugin, const char **api,
                                       bool *isFloating) noexcept;
    static bool clapGuiCreate(const clap_plugin *plugin, const char *api, bool isFloating) noexcept;
    static void clapGuiDestroy(const clap_plugin *plugin) noexcept;
    static bool clapGuiSetScale(const clap_plugin *plugin, double scale) noexcept;
    static bool clapGuiGetSize(const clap_plugin *plugin, uint32_t *width,
                               uint32_t *height) noexcept;
    static bool clapGuiCanResize(const clap_plugin *plugin) noexcept;
    static bool clapGuiGetResizeHints(const clap_plugin *plugin,
                                      clap_gui_resize_hints *hints) noexcept;
    static bool clapGuiAdjustSize(const clap_plugin *plugin, uint32_t *width,
                                  uint32_t *height) noexcept;
    static bool clapGuiSetSize(const clap_plugin *plugin, uint32_t width, uint32_t height) noexcept;
    static bool clapGuiSetParent(const clap_plugin *plugin, const clap_window *window) noexcept;
    static bool clapGuiSetTransient(const clap_plugin *plugin, const clap_window *window) noexcept;
    static void clapGuiSuggestTitle(const clap_plugin *plugin, const char *title) noexcept;
    static bool clapGuiShow(const clap_plugin *plugin) noexcept;
    static bool clapGuiHide(const clap_plugin *plugin) noexcept;

    static const clap_plugin_tail pluginTail_;
    static const clap_plugin_state pluginState_;
    static const clap_plugin_audio_ports pluginAudioPorts_;
    static const clap_plugin_audio_ports_activation pluginAudioPortsActivation_;
    static const clap_plugin_params pluginParams_;
    static const clap_plugin_note_ports pluginNotePorts_;
    static const clap_plugin_timer_support pluginTimerSupport_;
    static const clap_plugin_posix_fd_support pluginPosixFdSupport_;
    static const clap_plugin_gui pluginGui_;

    clap_plugin plugin_;
    // [main-thread] init() ran successfully.
    bool initialized_{false};
    // [main-thread] init() was called, whatever its result.
    bool initCalled_{false};
    // [main-thread writes] between activate() and deactivate().
    std::atomic<bool> active_{false};
    // [audio-thread writes] between start_processing() and stop_processing().
    std::atomic<bool> processing_{false};
    // [main-thread writes, while inactive] the rate of the last activation.
    double sampleRate_{0.0};
};

// The one combination the plug-in uses is compiled once, in the library.
extern template class HostProxy<MisbehaviourHandler::Ignore, CheckingLevel::Maximal>;
extern template class Plugin<MisbehaviourHandler::Ignore, CheckingLevel::Maximal>;

} // namespace clap::helpers
