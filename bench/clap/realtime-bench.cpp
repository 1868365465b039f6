// Real-time behaviour of the whole plug-in through clap_plugin.process with
// 64-frame calls, each call timed on its own: the worst call counts, not the
// median. Counters: worst_us (the worst call), worst_cold_us (the worst call
// that followed a cache eviction), median_us, budget_us (64 frames of real
// time at the rate), worst_budget_pct, audio_page_faults (minor faults on the
// calling thread while processing) and rss_added_mb (resident memory added
// from before the instance was created to the end of the run, the harness's
// own buffers of about 0.5 MB included; rss_at_activation_mb: the part of it
// present right after activation).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "bench-rig.h"

namespace
{
using namespace kestrivale::drevani::bench;

constexpr uint32_t kBlock = 64;

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Timed 64-frame calls over noise; every `evictEvery`th call (0: none) runs
// with cold caches. `beforeCall` may queue events for the call.
template <typename BeforeCall>
void timedCalls(benchmark::State &bench, Rig &rig, double sampleRate, uint32_t calls,
                uint32_t evictEvery, BeforeCall beforeCall)
{
    HostInput input(kBlock, false);
    HostBlock block(kBlock);
    const auto *p = rig.plugin->plugin();
    ThreadRoleScope audioRole(ThreadRole::Audio);

    std::vector<double> micros;
    micros.reserve(calls);
    double worstCold = 0.0;
    long faults = 0;
    uint32_t pos = 0;
    for (uint32_t call = 0; call < calls; ++call)
    {
        const bool cold = evictEvery != 0 && call % evictEvery == 0;
        if (cold)
            evictCaches();
        block.in.clear();
        beforeCall(block.in, call);
        const long faultsBefore = minorFaultsOfThisThread();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(block.run(p, input.left.data() + pos, input.right.data() + pos));
        const auto end = std::chrono::steady_clock::now();
        faults += minorFaultsOfThisThread() - faultsBefore;
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        micros.push_back(us);
        if (cold)
            worstCold = std::max(worstCold, us);
        pos = (pos + kBlock) % input.span;
    }
    const double budget = kBlock / sampleRate * 1e6;
    const double worst = *std::max_element(micros.begin(), micros.end());
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    bench.counters["worst_us"] = worst;
    bench.counters["worst_cold_us"] = worstCold;
    bench.counters["median_us"] = micros[micros.size() / 2];
    bench.counters["budget_us"] = budget;
    bench.counters["worst_budget_pct"] = 100.0 * worst / budget;
    bench.counters["audio_page_faults"] = static_cast<double>(faults);
}

void noEvents(InputEventList &, uint32_t) {}

// The first ten seconds of a new instance: created and activated (the main
// thread's part, untimed), then every call timed, the first one on cold
// caches. Each rate gets its own pool slot, so none inherits mapped pages.
std::vector<std::unique_ptr<Rig>> keptRigs;

void BM_FirstTenSeconds(benchmark::State &bench)
{
    const double rate = static_cast<double>(bench.range(0));
    for (auto _ : bench)
    {
        auto rig = std::make_unique<Rig>();
        std::string error;
        if (!rig->load(error))
        {
            bench.SkipWithError(error.c_str());
            return;
        }
        evictCaches(); // its buffer must not count
        const double before = residentMegabytes();
        if (!rig->start(rate, 0.0, error))
        {
            bench.SkipWithError(error.c_str());
            return;
        }
        bench.counters["rss_at_activation_mb"] = residentMegabytes() - before;
        const auto calls = static_cast<uint32_t>(10.0 * rate / kBlock);
        timedCalls(bench, *rig, rate, calls, calls, noEvents);
        bench.counters["rss_added_mb"] = residentMegabytes() - before;
        keptRigs.push_back(std::move(rig));
    }
}

// Seed automated on every call, a new value each time, for two seconds
// after one second of playing; every eighth call runs on cold caches.
void BM_SeedEveryBlock(benchmark::State &bench)
{
    keptRigs.clear();
    const double rate = static_cast<double>(bench.range(0));
    for (auto _ : bench)
    {
        Rig rig;
        std::string error;
        if (!rig.open(rate, 0.0, error))
        {
            bench.SkipWithError(error.c_str());
            return;
        }
        const auto second = static_cast<uint32_t>(rate / kBlock);
        timedCalls(bench, rig, rate, second, 0, noEvents);
        timedCalls(
            bench, rig, rate, 2 * second, 8,
            [](InputEventList &in, uint32_t call)
            { in.addParamValue(0, 509, static_cast<double>((call * 7919u + 1u) % 16777216u)); });
    }
}

BENCHMARK(BM_FirstTenSeconds)
    ->Arg(48000)
    ->Arg(44100)
    ->Arg(96000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedEveryBlock)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
