// The whole plug-in through clap_plugin.process, loaded from the built
// "Drevani Reverb.clap" by the test host, per stereo frame: at host block
// sizes 64 and 512, defaults, both modulation styles, and a silent idle
// instance. Items per second are frames; ns per frame = 1e9 / items_per_second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench-rig.h"

namespace
{
using namespace kestrivale::drevani::bench;

constexpr double kSampleRate = 48000.0;

void wholePlugin(benchmark::State &bench, uint32_t blockSize, double style, bool silent)
{
    Rig rig;
    std::string error;
    if (!rig.open(kSampleRate, style, error))
    {
        bench.SkipWithError(error.c_str());
        return;
    }
    HostInput input(blockSize, silent);
    const uint32_t span = input.span;
    HostBlock block(blockSize);
    const auto *p = rig.plugin->plugin();
    ThreadRoleScope audioRole(ThreadRole::Audio);
    // Idle means asleep: run the silent instance until the reverb says so.
    for (int i = 0; silent && i < 48000 * 5 / static_cast<int>(blockSize); ++i)
    {
        if (block.run(p, input.left.data(), input.right.data()) == CLAP_PROCESS_SLEEP)
            break;
    }

    uint32_t pos = 0;
    for (auto _ : bench)
    {
        benchmark::DoNotOptimize(block.run(p, input.left.data() + pos, input.right.data() + pos));
        benchmark::DoNotOptimize(block.outL[blockSize - 1]);
        pos = (pos + blockSize) % span;
    }
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations()) * blockSize);
}

void BM_PluginParabolic64(benchmark::State &b)
{
    wholePlugin(b, 64, 0, false);
}
void BM_PluginParabolic512(benchmark::State &b)
{
    wholePlugin(b, 512, 0, false);
}
void BM_PluginNoise64(benchmark::State &b)
{
    wholePlugin(b, 64, 1, false);
}
void BM_PluginNoise512(benchmark::State &b)
{
    wholePlugin(b, 512, 1, false);
}
void BM_PluginIdleSilent64(benchmark::State &b)
{
    wholePlugin(b, 64, 0, true);
}
void BM_PluginIdleSilent512(benchmark::State &b)
{
    wholePlugin(b, 512, 0, true);
}

BENCHMARK(BM_PluginParabolic64);
BENCHMARK(BM_PluginParabolic512);
BENCHMARK(BM_PluginNoise64);
BENCHMARK(BM_PluginNoise512);
BENCHMARK(BM_PluginIdleSilent64);
BENCHMARK(BM_PluginIdleSilent512);

} // namespace
