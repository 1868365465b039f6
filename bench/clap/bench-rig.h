#pragma once

// What the whole-plug-in benchmarks share: a loaded, active, processing
// plug-in called on the benchmark's own thread (which plays the host's audio
// thread), a host block around it, a noise source and a cache evictor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testhost/test-host.h"

namespace kestrivale::drevani::bench
{
using namespace kestrivale::drevani::testhost;

// A cheap noise source so the input never falls silent.
struct Noise
{
    uint32_t state = 1;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 9) * (1.f / 8388608.f) - 0.5f;
    }
};

// A second of stereo input at 48 kHz in whole blocks, cycled by the
// benchmarks so the host's buffers are not all in cache: noise, or silence.
struct HostInput
{
    HostInput(uint32_t blockSize, bool silent)
        : span(48000 - 48000 % blockSize), left(span), right(span)
    {
        Noise noise;
        for (uint32_t i = 0; i < span && !silent; ++i)
            left[i] = noise.next(), right[i] = noise.next();
    }
    uint32_t span;
    std::vector<float> left, right;
};

struct Rig
{
    std::unique_ptr<PluginModule> module;
    std::unique_ptr<Host> host;
    std::unique_ptr<PluginInstance> plugin;

    bool load(std::string &error)
    {
        module = PluginModule::load(builtPluginPath(), error);
        return module != nullptr;
    }

    // Creates and activates an instance at the rate, then sets the style as
    // host automation, as in a session.
    bool start(double sampleRate, double style, std::string &error)
    {
        host = std::make_unique<Host>();
        plugin = PluginInstance::create(*module, *host, "org.kestrivale.drevani-reverb", error);
        if (!plugin || !plugin->init() || !plugin->activate(sampleRate))
        {
            error = error.empty() ? "the plug-in did not initialise" : error;
            return false;
        }
        plugin->setDispatch(Dispatch::Inline);
        if (!plugin->startProcessing())
        {
            error = "start_processing failed";
            return false;
        }
        InputEventList in;
        in.addParamValue(0, 508, style);
        OutputEventList out;
        plugin->flushParams(in, out);
        return true;
    }

    bool open(double sampleRate, double style, std::string &error)
    {
        return load(error) && start(sampleRate, style, error);
    }

    ~Rig()
    {
        plugin.reset();
        host.reset();
        module.reset();
    }
};

// One stereo host block: input pointers set per call, outputs owned here.
struct HostBlock
{
    explicit HostBlock(uint32_t frames) : outL(frames), outR(frames)
    {
        proc.frames_count = frames;
        proc.audio_inputs = &inBuf;
        proc.audio_inputs_count = 1;
        proc.audio_outputs = &outBuf;
        proc.audio_outputs_count = 1;
        proc.in_events = in.clap();
        proc.out_events = out.clap();
    }
    HostBlock(const HostBlock &) = delete;
    HostBlock &operator=(const HostBlock &) = delete;

    clap_process_status run(const clap_plugin_t *p, float *left, float *right)
    {
        inPtrs[0] = left;
        inPtrs[1] = right;
        return p->process(p, &proc);
    }

    std::vector<float> outL, outR;
    float *inPtrs[2]{nullptr, nullptr};
    float *outPtrs[2]{outL.data(), outR.data()};
    clap_audio_buffer_t inBuf{inPtrs, nullptr, 2, 0, 0};
    clap_audio_buffer_t outBuf{outPtrs, nullptr, 2, 0, 0};
    InputEventList in;
    OutputEventList out;
    clap_process_t proc{};
};

// Writes a buffer larger than the last-level cache, so whatever a process
// call needs next comes from memory.
inline void evictCaches()
{
    static std::vector<uint64_t> sweep(64u << 20 >> 3);
    for (std::size_t i = 0; i < sweep.size(); i += 8)
        sweep[i] += 1;
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

} // namespace kestrivale::drevani::bench
