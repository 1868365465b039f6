// How long a host's state save holds its main thread, through the built
// .clap: never activated, active but never processed (a stopped transport),
// and processing in real time on an audio thread of its own (64 frames every
// 1.33 ms at 48 kHz). Each save is timed on its own; counters: median_us and
// worst_us. A save that differs from the first one stops the benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench-rig.h"

namespace
{
using namespace kestrivale::drevani::bench;

enum Setup : int64_t
{
    kNeverActivated,
    kActiveNotProcessing,
    kProcessingInRealTime,
};

constexpr uint32_t kBlock = 64;
constexpr auto kBlockPeriod = std::chrono::nanoseconds(1'000'000'000LL * kBlock / 48000);

// The host's audio thread: a 64-frame call each period until told to stop.
class RealTimeAudio
{
  public:
    explicit RealTimeAudio(const clap_plugin_t *p)
        : thread(
              [this, p]
              {
                  ThreadRoleScope role(ThreadRole::Audio);
                  HostInput input(kBlock, false);
                  HostBlock block(kBlock);
                  auto next = std::chrono::steady_clock::now();
                  for (uint32_t at = 0; running.load(std::memory_order_relaxed);)
                  {
                      block.out.clear();
                      block.run(p, input.left.data() + at, input.right.data() + at);
                      at = (at + kBlock) % input.span;
                      next += kBlockPeriod;
                      std::this_thread::sleep_until(next);
                  }
              })
    {
    }
    ~RealTimeAudio()
    {
        running.store(false);
        thread.join();
    }

  private:
    std::atomic<bool> running{true};
    std::thread thread;
};

void BM_StateSave(benchmark::State &bench)
{
    const auto setup = static_cast<Setup>(bench.range(0));
    Rig rig;
    std::string error;
    if (!rig.load(error))
    {
        bench.SkipWithError(error.c_str());
        return;
    }
    rig.host = std::make_unique<Host>();
    rig.plugin =
        PluginInstance::create(*rig.module, *rig.host, "org.kestrivale.drevani-reverb", error);
    if (!rig.plugin || !rig.plugin->init())
    {
        bench.SkipWithError("the plug-in did not initialise");
        return;
    }
    if (setup != kNeverActivated)
    {
        rig.plugin->setDispatch(Dispatch::Inline);
        if (!rig.plugin->activate(48000.0) || !rig.plugin->startProcessing())
        {
            bench.SkipWithError("activation failed");
            return;
        }
    }
    std::unique_ptr<RealTimeAudio> audio;
    if (setup == kProcessingInRealTime)
        audio = std::make_unique<RealTimeAudio>(rig.plugin->plugin());

    const auto first = rig.plugin->saveState();
    if (!first)
    {
        bench.SkipWithError("the save failed");
        return;
    }
    std::vector<double> micros;
    for (auto _ : bench)
    {
        auto start = std::chrono::steady_clock::now();
        auto saved = rig.plugin->saveState();
        auto took = std::chrono::steady_clock::now() - start;
        micros.push_back(std::chrono::duration<double, std::micro>(took).count());
        if (!saved || *saved != *first)
        {
            bench.SkipWithError("a save differed from the first");
            break;
        }
    }
    audio.reset();
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    bench.counters["median_us"] = micros[micros.size() / 2];
    bench.counters["worst_us"] = micros.back();
}

BENCHMARK(BM_StateSave)
    ->ArgName("setup")
    ->Arg(kNeverActivated)
    ->Arg(kActiveNotProcessing)
    ->Arg(kProcessingInRealTime)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
