#pragma once

#include "testhost/host.h"
#include "testhost/input-event-list.h"
#include "testhost/memory-streams.h"
#include "testhost/output-event-list.h"
#include "testhost/plugin-module.h"
#include "testhost/process-buffers.h"

#include <clap/clap.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
struct ProcessResult
{
    clap_process_status status{CLAP_PROCESS_ERROR};
    std::vector<std::string> faults; // what the checks after the call found; empty when clean
};

// How process calls reach the plug-in: on the host's audio thread (as in a real host), or
// on the calling thread given the audio role for the call (no thread hand-over, for
// benchmarks and the render tool).
enum class Dispatch
{
    AudioThread,
    Inline
};

// One plug-in instance created through the module's plug-in factory for a Host. Every
// call is made exactly when asked, in any order, so tests can misbehave on purpose; main-
// thread calls run on the calling thread (the Host's main thread). The destructor stops
// processing, deactivates and destroys the plug-in as a host must.
class PluginInstance
{
  public:
    // Creates (not yet initialises) the plug-in; null with the reason in `error`.
    static std::unique_ptr<PluginInstance> create(PluginModule &module, Host &host,
                                                  const std::string &pluginId, std::string &error);
    ~PluginInstance();
    PluginInstance(const PluginInstance &) = delete;
    PluginInstance &operator=(const PluginInstance &) = delete;

    const clap_plugin_t *plugin() const { return instance; }
    Host &host() { return owner; }

    bool init();
    bool activate(double sampleRate, uint32_t minFrames = 1, uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    bool isActive() const { return active; }
    bool isProcessing() const { return processing; }

    void setDispatch(Dispatch d) { dispatch = d; }
    // Runs a task where process calls run (the audio thread, or inline with the audio role).
    void onAudioSide(const std::function<void()> &task);

    // One checked process call over the first `frames` frames of `buffers`.
    ProcessResult process(ProcessBuffers &buffers, uint32_t frames, const InputEventList &in,
                          OutputEventList &out);
    // The same without buffers or checks: hands the plug-in exactly this struct.
    clap_process_status processRaw(const clap_process_t &process);
    // Optional transport for the following process calls (null: free-running).
    void setTransport(const clap_event_transport_t *transport) { transportInfo = transport; }
    int64_t steadyTime() const { return steady; }

    // clap_plugin_params.flush: on the audio side while active, on this thread otherwise.
    // Returns the faults found in the output events (times must be 0).
    std::vector<std::string> flushParams(const InputEventList &in, OutputEventList &out);

    template <typename T> const T *extension(const char *id) const
    {
        return static_cast<const T *>(instance->get_extension(instance, id));
    }
    const clap_plugin_params_t *params() const
    {
        return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    }
    const clap_plugin_state_t *state() const
    {
        return extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    }
    const clap_plugin_tail_t *tailExt() const
    {
        return extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    }
    const clap_plugin_audio_ports_t *audioPorts() const
    {
        return extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    }

    // Parameter helpers over the params extension (empty results without it).
    std::vector<clap_param_info_t> paramInfos() const;
    std::optional<clap_param_info_t>
    findParam(const std::string &nameOrId) const; // name: case-insensitive
    std::optional<double> paramValue(clap_id id) const;
    std::optional<std::string> valueToText(clap_id id, double value) const;
    std::optional<double> textToValue(clap_id id, const std::string &text) const;

    // State through the state extension, streamed by the plan. Save: null on failure.
    std::optional<std::vector<uint8_t>> saveState(const StreamPlan &plan = {}) const;
    bool loadState(const std::vector<uint8_t> &bytes, const StreamPlan &plan = {}) const;

    // tail.get on this thread; null without the extension.
    std::optional<uint32_t> tail() const;

    // Every fault found by the checks since creation, in order.
    const std::vector<std::string> &faults() const { return allFaults; }

  private:
    PluginInstance(Host &host, const clap_plugin_t *plugin) : owner(host), instance(plugin) {}

    // All members belong to the thread that drives the instance (the host's main thread);
    // audio-side calls are handed over and waited for, so they never race these.
    Host &owner;
    const clap_plugin_t *instance;
    bool active{false};
    bool processing{false};
    Dispatch dispatch{Dispatch::AudioThread};
    int64_t steady{0};
    const clap_event_transport_t *transportInfo{nullptr};
    mutable std::vector<std::string>
        allFaults; // also written by const queries that check the plug-in
};
} // namespace kestrivale::drevani::testhost
