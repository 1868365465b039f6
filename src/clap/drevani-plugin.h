#pragma once

// The CLAP plug-in object: one per instance a host creates. It owns the
// audio-side engine, answers the host's questions about ports, parameters
// and tail, feeds the engine the host's audio and events, and routes the
// host's state calls to stateSave/stateLoad. Its GuiLayer base (gui-layer.h)
// answers the host's GUI calls.
//
// Threads (the host's): construction, init, activation, the information and
// GUI calls, state save and load and destruction run on the main thread;
// process runs on the audio thread, and so does a parameter flush while the
// plug-in is active (on the main thread while inactive; never both at once);
// tailGet may come on any thread and only reads the reverb's idle flag.

#include <cstdint>
#include <memory>

#include "engine/engine.h"

#include "block-feeder.h"
#include "gui-layer.h"
#include "plugin-base.h"

namespace kestrivale::drevani::clapimpl
{

class DrevaniPlugin final : public GuiLayer
{
  public:
    explicit DrevaniPlugin(const clap_host *host);
    ~DrevaniPlugin() override;

    // One host event: a parameter value of the core space reaches the engine,
    // everything else is ignored. Always true. [the thread that runs the engine]
    bool handleEvent(const clap_event_header *event) noexcept;

    // The audio port ids the host sees.
    static constexpr clap_id inputPortId{75240};
    static constexpr clap_id outputPortId{75241};

  protected:
    bool init() noexcept override;
    bool activate(double sampleRate, uint32_t minFrameCount,
                  uint32_t maxFrameCount) noexcept override;
    clap_process_status process(const clap_process *process) noexcept override;
    void reset() noexcept override;
    void onMainThread() noexcept override;
    const void *extension(const char *id) noexcept override;

    bool implementsTail() const noexcept override { return true; }
    uint32_t tailGet() const noexcept override;

    bool implementsState() const noexcept override { return true; }
    // Defined with the plug-in's state handling, in its own unit.
    bool stateSave(const clap_ostream *stream) noexcept override;
    bool stateLoad(const clap_istream *stream) noexcept override;

    bool implementsAudioPorts() const noexcept override { return true; }
    uint32_t audioPortsCount(bool isInput) const noexcept override;
    bool audioPortsInfo(uint32_t index, bool isInput,
                        clap_audio_port_info *info) const noexcept override;

    bool implementsAudioPortsActivation() const noexcept override { return true; }
    bool audioPortsActivationCanActivateWhileProcessing() const noexcept override { return true; }
    bool audioPortsActivationSetActive(bool isInput, uint32_t portIndex, bool isActive,
                                       uint32_t sampleSize) noexcept override;

    bool implementsParams() const noexcept override { return true; }
    uint32_t paramsCount() const noexcept override;
    bool paramsInfo(uint32_t paramIndex, clap_param_info *info) const noexcept override;
    bool paramsValue(clap_id paramId, double *value) noexcept override;
    bool paramsValueToText(clap_id paramId, double value, char *display,
                           uint32_t size) noexcept override;
    bool paramsTextToValue(clap_id paramId, const char *display, double *value) noexcept override;
    void paramsFlush(const clap_input_events *in, const clap_output_events *out) noexcept override;
    bool isValidParamId(clap_id paramId) const noexcept override;

    bool implementsNotePorts() const noexcept override { return false; }

  private:
    // [created in the constructor, never null afterwards] the audio side.
    std::unique_ptr<Engine> engine;
    // [audio side] where the host's frames meet the engine's 8-frame grid.
    BlockFeeder feeder;
};

// Creates a plug-in for the host and returns the clap_plugin it embeds (the
// host's destroy call deletes it), or null when it cannot be built. Both
// variants behave the same; the factory passes false.
const clap_plugin *makePlugin(const clap_host *host, bool variant);

} // namespace kestrivale::drevani::clapimpl
