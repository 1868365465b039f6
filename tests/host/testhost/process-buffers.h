#pragma once

#include <clap/audio-buffer.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrivale::drevani::testhost
{
// 32-bit audio buffers for process calls, with guard samples around every channel so a
// plug-in writing past the frame count (or before frame 0) is caught, and snapshots of
// the input so a plug-in writing into it is caught too.
class ProcessBuffers
{
  public:
    // 64 guard samples: more than any vector width or block overrun we expect to catch.
    static constexpr uint32_t kGuard = 64;

    ProcessBuffers(uint32_t maxFrames, uint32_t inputChannels = 2, uint32_t outputChannels = 2);
    ProcessBuffers(const ProcessBuffers &) = delete;
    ProcessBuffers &operator=(const ProcessBuffers &) = delete;

    uint32_t maxFrames() const { return capacity; }
    uint32_t inputChannels() const { return static_cast<uint32_t>(inPtrs.size()); }
    uint32_t outputChannels() const { return static_cast<uint32_t>(outPtrs.size()); }

    float *input(uint32_t channel) { return inPtrs[channel]; }
    const float *output(uint32_t channel) const { return outPtrs[channel]; }

    // Without an input port the plug-in gets audio_inputs_count 0.
    void setInputPortPresent(bool present) { inputPort = present; }
    bool inputPortPresent() const { return inputPort; }

    const clap_audio_buffer_t *inputBuffer() const { return inputPort ? &inBuf : nullptr; }
    clap_audio_buffer_t *outputBuffer() { return &outBuf; }

    // Before a call: guards and output get sentinels, the input is snapshotted. Inside the
    // frame count the output holds NaN, so a frame the plug-in forgets to write is caught.
    void prepare(uint32_t frames);
    // After a call: every fault found. `outputValid` is false when the plug-in answered
    // CLAP_PROCESS_ERROR, in which case only guards and input are checked.
    std::vector<std::string> check(uint32_t frames, bool outputValid) const;

  private:
    uint32_t capacity;
    bool inputPort{true};
    std::vector<std::vector<float>> inStore, outStore, inSnapshot;
    std::vector<float *> inPtrs, outPtrs;
    clap_audio_buffer_t inBuf{}, outBuf{};
};
} // namespace kestrivale::drevani::testhost
