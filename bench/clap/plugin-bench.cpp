// The whole plug-in through clap_plugin.process, loaded from the built
// "Drevani Reverb.clap" by the test host, per stereo frame: at host block
// sizes 64 and 512, defaults, both modulation styles, and a silent idle
// instance. Items per second are frames; ns per frame = 1e9 / items_per_second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testhost/test-host.h"

namespace
{
using namespace kestrivale::drevani::testhost;

constexpr double kSampleRate = 48000.0;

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

// One loaded, active, processing plug-in, called directly on the benchmark's
// thread, which plays the host's audio thread.
struct Rig
{
    std::unique_ptr<PluginModule> module;
    std::unique_ptr<Host> host;
    std::unique_ptr<PluginInstance> plugin;

    bool open(double style, std::string &error)
    {
        module = PluginModule::load(builtPluginPath(), error);
        if (!module)
            return false;
        host = std::make_unique<Host>();
        plugin = PluginInstance::create(*module, *host, "org.kestrivale.drevani-reverb", error);
        if (!plugin || !plugin->init() || !plugin->activate(kSampleRate))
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
        // The style reaches the plug-in as host automation, as in a session.
        InputEventList in;
        in.addParamValue(0, 508, style);
        OutputEventList out;
        plugin->flushParams(in, out);
        return true;
    }

    ~Rig()
    {
        plugin.reset();
        host.reset();
        module.reset();
    }
};

void wholePlugin(benchmark::State &bench, uint32_t blockSize, double style, bool silent)
{
    Rig rig;
    std::string error;
    if (!rig.open(style, error))
    {
        bench.SkipWithError(error.c_str());
        return;
    }
    // A second of input, cycled, so the host's buffers are not all in cache.
    uint32_t const span = 48000 - 48000 % blockSize;
    std::vector<float> left(span, 0.f), right(span, 0.f);
    if (!silent)
    {
        Noise noise;
        for (uint32_t i = 0; i < span; ++i)
            left[i] = noise.next(), right[i] = noise.next();
    }
    std::vector<float> outL(blockSize), outR(blockSize);
    float *inPtrs[2]{nullptr, nullptr};
    float *outPtrs[2]{outL.data(), outR.data()};
    clap_audio_buffer_t inBuf{inPtrs, nullptr, 2, 0, 0};
    clap_audio_buffer_t outBuf{outPtrs, nullptr, 2, 0, 0};
    InputEventList in;
    OutputEventList out;
    clap_process_t proc{};
    proc.frames_count = blockSize;
    proc.audio_inputs = &inBuf;
    proc.audio_inputs_count = 1;
    proc.audio_outputs = &outBuf;
    proc.audio_outputs_count = 1;
    proc.in_events = in.clap();
    proc.out_events = out.clap();

    auto const *p = rig.plugin->plugin();
    ThreadRoleScope audioRole(ThreadRole::Audio);
    // Idle means asleep: run the silent instance until the reverb says so.
    for (int i = 0; silent && i < 48000 * 5 / static_cast<int>(blockSize); ++i)
    {
        inPtrs[0] = left.data(), inPtrs[1] = right.data();
        if (p->process(p, &proc) == CLAP_PROCESS_SLEEP)
            break;
    }

    uint32_t pos = 0;
    for (auto _ : bench)
    {
        inPtrs[0] = left.data() + pos;
        inPtrs[1] = right.data() + pos;
        benchmark::DoNotOptimize(p->process(p, &proc));
        benchmark::DoNotOptimize(outL[blockSize - 1]);
        pos = (pos + blockSize) % span;
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * blockSize);
}

void BM_PluginParabolic64(benchmark::State &b) { wholePlugin(b, 64, 0, false); }
void BM_PluginParabolic512(benchmark::State &b) { wholePlugin(b, 512, 0, false); }
void BM_PluginNoise64(benchmark::State &b) { wholePlugin(b, 64, 1, false); }
void BM_PluginNoise512(benchmark::State &b) { wholePlugin(b, 512, 1, false); }
void BM_PluginIdleSilent64(benchmark::State &b) { wholePlugin(b, 64, 0, true); }
void BM_PluginIdleSilent512(benchmark::State &b) { wholePlugin(b, 512, 0, true); }

BENCHMARK(BM_PluginParabolic64);
BENCHMARK(BM_PluginParabolic512);
BENCHMARK(BM_PluginNoise64);
BENCHMARK(BM_PluginNoise512);
BENCHMARK(BM_PluginIdleSilent64);
BENCHMARK(BM_PluginIdleSilent512);

} // namespace
