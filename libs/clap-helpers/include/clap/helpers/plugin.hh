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

    clap_plugin const *clapPlugin() const noexcept { return &plugin_; }

    Plugin(Plugin const &) = delete;
    Plugin &operator=(Plugin const &) = delete;

  protected:
    Plugin(clap_plugin_descriptor const *desc, clap_host const *host) noexcept;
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
    virtual clap_process_status process(clap_process const *process) noexcept
    {
        (void)process;
        return CLAP_PROCESS_SLEEP;
    }
    virtual void reset() noexcept {}
    virtual void onMainThread() noexcept {}
    // Extensions the base does not know; any id not answered here gets null.
    virtual void const *extension(char const *id) noexcept
    {
        (void)id;
        return nullptr;
    }

    // ---- clap.tail ---------------------------------------------------------
    virtual bool implementsTail() const noexcept { return false; }
    virtual uint32_t tailGet() const noexcept { return 0; }

    // ---- clap.state --------------------------------------------------------
    virtual bool implementsState() const noexcept { return false; }
    virtual bool stateSave(clap_ostream const *stream) noexcept
    {
        (void)stream;
        return false;
    }
    virtual bool stateLoad(clap_istream const *stream) noexcept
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
    virtual bool paramsTextToValue(clap_id paramId, char const *display, double *value) noexcept
    {
        (void)paramId, (void)display, (void)value;
        return false;
    }
    virtual void paramsFlush(clap_input_events const *in, clap_output_events const *out) noexcept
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
    virtual bool guiIsApiSupported(char const *api, bool isFloating) noexcept
    {
        (void)api, (void)isFloating;
        return false;
    }
    virtual bool guiGetPreferredApi(char const **api, bool *isFloating) noexcept
    {
        (void)api, (void)isFloating;
        return false;
    }
    virtual bool guiCreate(char const *api, bool isFloating) noexcept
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
    virtual bool guiSetParent(clap_window const *window) noexcept
    {
        (void)window;
        return false;
    }
    virtual bool guiSetTransient(clap_window const *window) noexcept
    {
        (void)window;
        return false;
    }
    virtual void guiSuggestTitle(char const *title) noexcept { (void)title; }

    // ---- services for the derived plug-in ---------------------------------
    void log(clap_log_severity severity, char const *msg) const noexcept
    {
        _host.log(severity, msg);
    }
    void hostMisbehaving(char const *msg) const noexcept { _host.hostMisbehaving(msg); }
    void pluginMisbehaving(char const *msg) const noexcept { _host.pluginMisbehaving(msg); }

    bool isActive() const noexcept { return active_.load(std::memory_order_acquire); }
    bool isProcessing() const noexcept { return processing_.load(std::memory_order_acquire); }
    double sampleRate() const noexcept { return sampleRate_; }

    Host _host;

  private:
    // The base's own checks, each reporting what it finds.
    bool ensureInitialized(char const *method) const noexcept;
    void ensureMainThread(char const *method) const noexcept;
    void ensureAudioThread(char const *method) const noexcept;
    void ensureParamThread(char const *method) const noexcept;
    void reportArgument(char const *method, char const *what) const noexcept;

    // Finds the object behind a clap_plugin; null (reported on standard
    // error) when the host hands over something that is not one of ours.
    static Plugin *from(clap_plugin const *plugin, char const *method) noexcept;
    // The common prologue of a call: one of ours, initialised, and on the
    // thread the call belongs to (a wrong thread is reported, not refused).
    using ThreadCheck = void (Plugin::*)(char const *) const noexcept;
    static Plugin *fromInitialized(clap_plugin const *plugin, char const *method,
                                   ThreadCheck threadCheck) noexcept;

    // clap_plugin
    static bool clapInit(clap_plugin const *plugin) noexcept;
    static void clapDestroy(clap_plugin const *plugin) noexcept;
    static bool clapActivate(clap_plugin const *plugin, double sampleRate, uint32_t minFrameCount,
                             uint32_t maxFrameCount) noexcept;
    static void clapDeactivate(clap_plugin const *plugin) noexcept;
    static bool clapStartProcessing(clap_plugin const *plugin) noexcept;
    static void clapStopProcessing(clap_plugin const *plugin) noexcept;
    static void clapReset(clap_plugin const *plugin) noexcept;
    static clap_process_status clapProcess(clap_plugin const *plugin,
                                           clap_process const *process) noexcept;
    static void const *clapExtension(clap_plugin const *plugin, char const *id) noexcept;
    static void clapOnMainThread(clap_plugin const *plugin) noexcept;

    // clap.tail, clap.state
    static uint32_t clapTailGet(clap_plugin const *plugin) noexcept;
    static bool clapStateSave(clap_plugin const *plugin, clap_ostream const *stream) noexcept;
    static bool clapStateLoad(clap_plugin const *plugin, clap_istream const *stream) noexcept;

    // clap.audio-ports, clap.audio-ports-activation
    static uint32_t clapAudioPortsCount(clap_plugin const *plugin, bool isInput) noexcept;
    static bool clapAudioPortsInfo(clap_plugin const *plugin, uint32_t index, bool isInput,
                                   clap_audio_port_info *info) noexcept;
    static bool clapAudioPortsActivationCanActivateWhileProcessing(
        clap_plugin const *plugin) noexcept;
    static bool clapAudioPortsActivationSetActive(clap_plugin const *plugin, bool isInput,
                                                  uint32_t portIndex, bool isActive,
                                                  uint32_t sampleSize) noexcept;

    // clap.params
    static uint32_t clapParamsCount(clap_plugin const *plugin) noexcept;
    static bool clapParamsInfo(clap_plugin const *plugin, uint32_t paramIndex,
                               clap_param_info *info) noexcept;
    static bool clapParamsValue(clap_plugin const *plugin, clap_id paramId,
                                double *value) noexcept;
    static bool clapParamsValueToText(clap_plugin const *plugin, clap_id paramId, double value,
                                      char *display, uint32_t size) noexcept;
    static bool clapParamsTextToValue(clap_plugin const *plugin, clap_id paramId,
                                      char const *display, double *value) noexcept;
    static void clapParamsFlush(clap_plugin const *plugin, clap_input_events const *in,
                                clap_output_events const *out) noexcept;

    // clap.note-ports
    static uint32_t clapNotePortsCount(clap_plugin const *plugin, bool isInput) noexcept;
    static bool clapNotePortsInfo(clap_plugin const *plugin, uint32_t index, bool isInput,
                                  clap_note_port_info *info) noexcept;

    // clap.timer-support, clap.posix-fd-support
    static void clapOnTimer(clap_plugin const *plugin, clap_id timerId) noexcept;
    static void clapOnPosixFd(clap_plugin const *plugin, int fd,
                              clap_posix_fd_flags_t flags) noexcept;

    // clap.gui
    static bool clapGuiIsApiSupported(clap_plugin const *plugin, char const *api,
                                      bool isFloating) noexcept;
    static bool clapGuiGetPreferredApi(clap_plugin const *plugin, char const **api,
                                       bool *isFloating) noexcept;
    static bool clapGuiCreate(clap_plugin const *plugin, char const *api,
                              bool isFloating) noexcept;
    static void clapGuiDestroy(clap_plugin const *plugin) noexcept;
    static bool clapGuiSetScale(clap_plugin const *plugin, double scale) noexcept;
    static bool clapGuiGetSize(clap_plugin const *plugin, uint32_t *width,
                               uint32_t *height) noexcept;
    static bool clapGuiCanResize(clap_plugin const *plugin) noexcept;
    static bool clapGuiGetResizeHints(clap_plugin const *plugin,
                                      clap_gui_resize_hints *hints) noexcept;
    static bool clapGuiAdjustSize(clap_plugin const *plugin, uint32_t *width,
                                  uint32_t *height) noexcept;
    static bool clapGuiSetSize(clap_plugin const *plugin, uint32_t width,
                               uint32_t height) noexcept;
    static bool clapGuiSetParent(clap_plugin const *plugin, clap_window const *window) noexcept;
    static bool clapGuiSetTransient(clap_plugin const *plugin,
                                    clap_window const *window) noexcept;
    static void clapGuiSuggestTitle(clap_plugin const *plugin, char const *title) noexcept;
    static bool clapGuiShow(clap_plugin const *plugin) noexcept;
    static bool clapGuiHide(clap_plugin const *plugin) noexcept;

    static clap_plugin_tail const pluginTail_;
    static clap_plugin_state const pluginState_;
    static clap_plugin_audio_ports const pluginAudioPorts_;
    static clap_plugin_audio_ports_activation const pluginAudioPortsActivation_;
    static clap_plugin_params const pluginParams_;
    static clap_plugin_note_ports const pluginNotePorts_;
    static clap_plugin_timer_support const pluginTimerSupport_;
    static clap_plugin_posix_fd_support const pluginPosixFdSupport_;
    static clap_plugin_gui const pluginGui_;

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
