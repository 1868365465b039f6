// What one 8-sample engine block costs in its three usual situations, and
// what a message costs on the ring.
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using kestrivale::drevani::AudioToUIMsg;
using kestrivale::drevani::Engine;

struct Input
{
    float left[8];
    float right[8];
    const float *chans[2]{left, right};
    explicit Input(float level)
    {
        for (int i = 0; i < 8; ++i)
            left[i] = right[i] = level * std::sin(0.1f * static_cast<float>(i));
    }
};

void blockWithSignal(benchmark::State &state)
{
    auto e = std::make_unique<Engine>();
    e->setSampleRate(48000.0);
    Input in(0.5f);
    for (auto _ : state)
    {
        e->process(nullptr, in.chans, 2, 8);
        benchmark::DoNotOptimize(e->output[0][7]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(blockWithSignal);

// Silence on an idle reverb takes the shortcut.
void blockSilentIdle(benchmark::State &state)
{
    auto e = std::make_unique<Engine>();
    e->setSampleRate(48000.0);
    Input in(0.f);
    for (auto _ : state)
    {
        e->process(nullptr, in.chans, 2, 8);
        benchmark::DoNotOptimize(e->output[0][7]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(blockSilentIdle);

// Three automated parameters changing every block.
void blockWithAutomation(benchmark::State &state)
{
    auto e = std::make_unique<Engine>();
    e->setSampleRate(48000.0);
    Input in(0.5f);
    float v = 0.f;
    for (auto _ : state)
    {
        v = v > 0.9f ? 0.f : v + 0.01f;
        e->handleParamValue(nullptr, 500, v);
        e->handleParamValue(nullptr, 501, v);
        e->handleParamValue(nullptr, 505, v);
        e->process(nullptr, in.chans, 2, 8);
        e->audioToUI.pop();
        e->audioToUI.pop();
        e->audioToUI.pop();
        benchmark::DoNotOptimize(e->output[0][7]);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(blockWithAutomation);

void ringPushPop(benchmark::State &state)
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
BENCHMARK(ringPushPop);
} // namespace
