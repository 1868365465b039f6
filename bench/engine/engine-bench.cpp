// What the engine costs per stereo frame, to set beside the reverb core's
// own per-frame figures (reverb-bench: BM_ProcessParabolic, BM_ProcessNoise,
// BM_ProcessIdleSilent): 48 kHz, defaults, noise input, one 8-frame block
// per iteration. The difference is the engine's own overhead: ring drain,
// ramps, parameter hand-over, silence test, gain and the reverb's call
// interface. Items are frames; "frame" is the time per stereo frame.
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using kestrivale::drevani::AudioToUIMsg;
using kestrivale::drevani::Engine;

constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kFrames = Engine::kBlockSize;

// The same cheap noise as the reverb core's benchmark, so input never falls silent.
struct Noise
{
    std::uint32_t state = 1;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 9) * (1.f / 8388608.f) - 0.5f;
    }
};

// A second of input, cycled, so the input is not all in one cache line.
struct Input
{
    static constexpr std::uint32_t kSpan = 48000;
    std::vector<float> left, right;
    std::uint32_t pos{0};
    const float *chans[2]{};

    explicit Input(bool silent) : left(kSpan, 0.f), right(kSpan, 0.f)
    {
        Noise noise;
        for (std::uint32_t i = 0; i < kSpan && !silent; ++i)
            left[i] = noise.next(), right[i] = noise.next();
    }
    const float *const *next()
    {
        chans[0] = left.data() + pos;
        chans[1] = right.data() + pos;
        pos = (pos + kFrames) % kSpan;
        return chans;
    }
};

// Defaults but for the style, which arrives as host automation as in a
// session; its ramp has ended before timing starts.
std::unique_ptr<Engine> engineWithStyle(float style)
{
    auto e = std::make_unique<Engine>();
    e->setSampleRate(kSampleRate);
    e->handleParamValue(nullptr, 508, style);
    for (int b = 0; b < 16; ++b)
        e->process(nullptr);
    while (e->audioToUI.pop())
    {
    }
    return e;
}

void setFrameCounters(benchmark::State &state)
{
    auto frames = static_cast<double>(state.iterations() * kFrames);
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void perFrame(benchmark::State &state, float style, bool silent)
{
    auto e = engineWithStyle(style);
    Input in(silent);
    for (auto _ : state)
    {
        e->process(nullptr, in.next(), 2, kFrames);
        benchmark::DoNotOptimize(e->output[1][kFrames - 1]);
    }
    setFrameCounters(state);
}

void BM_EngineParabolic(benchmark::State &state)
{
    perFrame(state, 0.f, false);
}
void BM_EngineNoise(benchmark::State &state)
{
    perFrame(state, 1.f, false);
}
// Silence on an idle reverb takes the shortcut.
void BM_EngineIdleSilent(benchmark::State &state)
{
    perFrame(state, 0.f, true);
}
BENCHMARK(BM_EngineParabolic);
BENCHMARK(BM_EngineNoise);
BENCHMARK(BM_EngineIdleSilent);

// Three automated parameters changing every block: ramps, bisections and a
// reverb parameter call in every block.
void BM_EngineWithAutomation(benchmark::State &state)
{
    auto e = engineWithStyle(0.f);
    Input in(false);
    float v = 0.f;
    for (auto _ : state)
    {
        v = v > 0.9f ? 0.f : v + 0.01f;
        e->handleParamValue(nullptr, 500, v);
        e->handleParamValue(nullptr, 501, v);
        e->handleParamValue(nullptr, 505, v);
        e->process(nullptr, in.next(), 2, kFrames);
        e->audioToUI.pop();
        e->audioToUI.pop();
        e->audioToUI.pop();
        benchmark::DoNotOptimize(e->output[1][kFrames - 1]);
    }
    setFrameCounters(state);
}
BENCHMARK(BM_EngineWithAutomation);

void BM_RingPushPop(benchmark::State &state)
{
    auto ring = std::make_unique<Engine::AudioToUIRing>();
    AudioToUIMsg m{};
    for (auto _ : state)
    {
        m.value += 1.f;
        ring->push(m);
        auto out = ring->pop();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RingPushPop);
} // namespace
