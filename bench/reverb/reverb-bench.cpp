/*
 * Times the reverb core through its C-style handle interface, with no engine or host around it.
 * Most benchmarks get an instance from runningInstance, which sets every parameter with the style
 * as the last argument; the idle ones start from a fresh instance instead. Four ways of feeding
 * audio are timed: one frame per call, 64 frames through process_frames, a full block written into
 * and read from the instance's own buffers, and silence on an idle instance. The last two measure
 * a seed change, warm and with cold caches. Items processed are frames, and every benchmark
 * destroys its handle when it ends.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "kestdsp/reverb/drevani-reverb.h"

namespace
{

constexpr double kSampleRate = 48000.0;

// Defaults but for the style, and a running tail so nothing is idle.
int runningInstance(double style, double sampleRate = kSampleRate)
{
    const int h = kestdsp_drevani_reverb_create(sampleRate);
    // The ninth argument is the one the seed benchmarks below toggle; the tenth is the style, 0 or
    // 1 here.
    kestdsp_drevani_reverb_set_params(h, 0.43, 0.35, 0.7, 0.02, 0.7, 0.07, 0.83, 0.001, 0, style);
    return h;
}

// A cheap noise source so the input never falls silent.
struct Noise
{
    std::uint32_t state = 1;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 23 bits of the state are scaled by 2^-23 into [0, 1) and shifted down by 0.5.
        // The largest state gives 8388607 / 8388608 - 0.5, just under 0.5, so samples lie in
        // [-0.5, 0.5).
        return static_cast<double>(state >> 9) * (1.0 / 8388608.0) - 0.5;
    }
};

void perFrame(benchmark::State &bench, double style)
{
    const int h = runningInstance(style);
    Noise noise;
    for (auto _ : bench)
    {
        // Draws two noise values per iteration, so their cost is counted in the per-frame figure.
        kestdsp_drevani_reverb_process(h, noise.next(), noise.next());
        benchmark::DoNotOptimize(kestdsp_drevani_reverb_left(h));
        benchmark::DoNotOptimize(kestdsp_drevani_reverb_right(h));
    }
    bench.SetItemsProcessed(bench.iterations());
    kestdsp_drevani_reverb_destroy(h);
}

void BM_ProcessParabolic(benchmark::State &bench)
{
    perFrame(bench, 0.0);
}
void BM_ProcessNoise(benchmark::State &bench)
{
    perFrame(bench, 1.0);
}

// 64 frames per call through process_frames, which runs frames side by side.
void frames64(benchmark::State &bench, double style)
{
    const int h = runningInstance(style);
    constexpr int kFrames = 64;
    double inL[kFrames], inR[kFrames], outL[kFrames], outR[kFrames];
    Noise noise;
    // 96000 frames make two seconds at 48 kHz, or 1500 calls of 64, so the tail is already running
    // before timing starts.
    for (int t = 0; t < 96000; t += kFrames)
    {
        for (int i = 0; i < kFrames; ++i)
            inL[i] = noise.next(), inR[i] = noise.next();
        kestdsp_drevani_reverb_process_frames(h, inL, inR, outL, outR, kFrames);
    }
    for (auto _ : bench)
    {
        // Refilling the input stays inside the timed loop, so each 64-frame iteration also pays
        // for 128 noise draws.
        for (int i = 0; i < kFrames; ++i)
            inL[i] = noise.next(), inR[i] = noise.next();
        kestdsp_drevani_reverb_process_frames(h, inL, inR, outL, outR, kFrames);
        benchmark::DoNotOptimize(outL[kFrames - 1]);
        benchmark::DoNotOptimize(outR[kFrames - 1]);
    }
    bench.SetItemsProcessed(bench.iterations() * kFrames);
    kestdsp_drevani_reverb_destroy(h);
}

void BM_FramesParabolic(benchmark::State &bench)
{
    frames64(bench, 0.0);
}
void BM_FramesNoise(benchmark::State &bench)
{
    frames64(bench, 1.0);
}

void block(benchmark::State &bench, double style)
{
    const int h = runningInstance(style);
    // The instance owns the block buffers. Input is written through the pointers fetched here, and
    // the output is read back through the instance's own output pointer after each process_block
    // call.
    const int frames = kestdsp_drevani_reverb_max_block_frames();
    double *inL = kestdsp_drevani_reverb_block_input_left_ptr(h);
    double *inR = kestdsp_drevani_reverb_block_input_right_ptr(h);
    Noise noise;
    for (auto _ : bench)
    {
        for (int t = 0; t < frames; ++t)
            inL[t] = noise.next(), inR[t] = noise.next();
        kestdsp_drevani_reverb_process_block(h, frames);
        benchmark::DoNotOptimize(kestdsp_drevani_reverb_block_output_left_ptr(h)[frames - 1]);
    }
    bench.SetItemsProcessed(bench.iterations() * frames);
    kestdsp_drevani_reverb_destroy(h);
}

void BM_BlockParabolic(benchmark::State &bench)
{
    block(bench, 0.0);
}
void BM_BlockNoise(benchmark::State &bench)
{
    block(bench, 1.0);
}

void BM_ProcessIdleSilent(benchmark::State &bench)
{
    // No set_params call and no warm-up: a newly created instance fed only zeros, the idle case.
    const int h = kestdsp_drevani_reverb_create(kSampleRate);
    for (auto _ : bench)
        kestdsp_drevani_reverb_process(h, 0.0, 0.0);
    bench.SetItemsProcessed(bench.iterations());
    kestdsp_drevani_reverb_destroy(h);
}

void BM_BlockIdleSilent(benchmark::State &bench)
{
    const int h = kestdsp_drevani_reverb_create(kSampleRate);
    const int frames = kestdsp_drevani_reverb_max_block_frames();
    // The input buffers are zeroed once before timing and never written again.
    for (int t = 0; t < frames; ++t)
        kestdsp_drevani_reverb_block_input_left_ptr(h)[t] =
            kestdsp_drevani_reverb_block_input_right_ptr(h)[t] = 0.0;
    for (auto _ : bench)
    {
        kestdsp_drevani_reverb_process_block(h, frames);
        benchmark::DoNotOptimize(kestdsp_drevani_reverb_block_output_left_ptr(h)[frames - 1]);
    }
    bench.SetItemsProcessed(bench.iterations() * frames);
    kestdsp_drevani_reverb_destroy(h);
}

// A seed change reseeds all fourteen lines; it must fit in one audio callback.
void BM_SetParamsSeedChange(benchmark::State &bench)
{
    const int h = runningInstance(0.0);
    Noise noise;
    // One second of noise at 48 kHz, so the lines hold a running tail when the reseeding starts.
    for (int t = 0; t < 48000; ++t)
        kestdsp_drevani_reverb_process(h, noise.next(), noise.next());
    double seed = 0;
    for (auto _ : bench)
    {
        // Toggling between 0 and 1 makes every timed call a change of seed.
        seed = seed == 0 ? 1 : 0;
        kestdsp_drevani_reverb_set_params(h, 0.43, 0.35, 0.7, 0.02, 0.7, 0.07, 0.83, 0.001, seed,
                                          0);
    }
    kestdsp_drevani_reverb_destroy(h);
}

// A seed change with cold caches: the rings, the instance and the code are
// evicted first by writing a buffer larger than the last-level cache. Times
// the set_params call that reseeds and the 8-frame block that follows it (a
// block of the engine); worst_us is the worst of all iterations.
void BM_SeedChangeCold(benchmark::State &bench)
{
    const double rate = static_cast<double>(bench.range(0));
    const int h = runningInstance(0.0, rate);
    Noise noise;
    // One second of noise at the benchmark's rate: 44100, 96000 or 192000 frames.
    for (int t = 0; t < static_cast<int>(rate); ++t)
        kestdsp_drevani_reverb_process(h, noise.next(), noise.next());
    // 64u << 20 >> 3 is 8388608 uint64 values, 64 MiB. The vector is static, so it is allocated
    // once and shared by all three rates.
    static std::vector<std::uint64_t> sweep(64u << 20 >> 3);
    double seed = 0;
    double worst = 0.0;
    for (auto _ : bench)
    {
        // One write every eight values, that is every 64 bytes, walks the whole buffer and pushes
        // out what came before it.
        for (std::size_t i = 0; i < sweep.size(); i += 8)
            sweep[i] += 1;
        benchmark::ClobberMemory();
        seed = seed == 0 ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        kestdsp_drevani_reverb_set_params(h, 0.43, 0.35, 0.7, 0.02, 0.7, 0.07, 0.83, 0.001, seed,
                                          0);
        for (int t = 0; t < 8; ++t)
            kestdsp_drevani_reverb_process(h, noise.next(), noise.next());
        benchmark::DoNotOptimize(kestdsp_drevani_reverb_left(h));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds * 1e6);
        // With UseManualTime only this span is reported: set_params and the eight frames after it,
        // not the sweep.
        bench.SetIterationTime(seconds);
    }
    // The largest single iteration in microseconds, kept apart from the reported mean.
    bench.counters["worst_us"] = worst;
    kestdsp_drevani_reverb_destroy(h);
}

BENCHMARK(BM_ProcessParabolic);
BENCHMARK(BM_ProcessNoise);
BENCHMARK(BM_FramesParabolic);
BENCHMARK(BM_FramesNoise);
BENCHMARK(BM_BlockParabolic);
BENCHMARK(BM_BlockNoise);
BENCHMARK(BM_ProcessIdleSilent);
BENCHMARK(BM_BlockIdleSilent);
BENCHMARK(BM_SetParamsSeedChange)->Unit(benchmark::kMicrosecond);
// Each rate runs exactly 200 cold iterations.
BENCHMARK(BM_SeedChangeCold)
    ->Arg(44100)
    ->Arg(96000)
    ->Arg(192000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

} // namespace
