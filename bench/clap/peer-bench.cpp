// The whole plug-in side by side with a peer: CAPS PlateX2 (a stereo plate
// reverb, Debian package "caps") through its LADSPA interface, both at
// 48 kHz in 64-frame blocks on the same noise, interleaved block by block
// in one run with flush-to-zero on, as a DAW runs them. Counters: ns per
// stereo frame of each (medians over rounds of 50 blocks) and their ratio.
// A yardstick only: nothing of the peer is used anywhere else.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <ladspa.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench-rig.h"

namespace
{
using namespace kestrivale::drevani::bench;

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 64;
constexpr int kBlocksPerRound = 50;
constexpr const char *kPeerLibrary = "/usr/lib/ladspa/caps.so";

// The default a LADSPA port's hints name (the linear reading of low and high).
LADSPA_Data portDefault(const LADSPA_PortRangeHint &hint)
{
    const auto h = hint.HintDescriptor;
    const float low = hint.LowerBound, high = hint.UpperBound;
    switch (h & LADSPA_HINT_DEFAULT_MASK)
    {
    case LADSPA_HINT_DEFAULT_MINIMUM:
        return low;
    case LADSPA_HINT_DEFAULT_LOW:
        return low * 0.75f + high * 0.25f;
    case LADSPA_HINT_DEFAULT_MIDDLE:
        return low * 0.5f + high * 0.5f;
    case LADSPA_HINT_DEFAULT_HIGH:
        return low * 0.25f + high * 0.75f;
    case LADSPA_HINT_DEFAULT_MAXIMUM:
        return high;
    case LADSPA_HINT_DEFAULT_1:
        return 1.f;
    case LADSPA_HINT_DEFAULT_100:
        return 100.f;
    case LADSPA_HINT_DEFAULT_440:
        return 440.f;
    default:
        return 0.f;
    }
}

// One instance of a LADSPA plug-in by label, its controls at their defaults,
// its two audio inputs and outputs wired to the given buffers in port order.
struct LadspaPeer
{
    void *library = nullptr;
    const LADSPA_Descriptor *descriptor = nullptr;
    LADSPA_Handle handle = nullptr;
    std::vector<LADSPA_Data> controls;

    bool open(const char *path, const char *label, float *in[2], float *out[2], std::string &error)
    {
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            library
                ? reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, "ladspa_descriptor"))
                : nullptr;
        for (unsigned long i = 0; entry && !descriptor; ++i)
        {
            const LADSPA_Descriptor *d = entry(i);
            if (!d)
                break;
            if (std::strcmp(d->Label, label) == 0)
                descriptor = d;
        }
        if (!descriptor)
        {
            error =
                std::string("no ") + label + " in " + path + " (install the Debian package caps)";
            return false;
        }
        handle = descriptor->instantiate(descriptor, static_cast<unsigned long>(kSampleRate));
        controls.resize(descriptor->PortCount);
        int audioIn = 0, audioOut = 0;
        for (unsigned long port = 0; port < descriptor->PortCount; ++port)
        {
            const auto kind = descriptor->PortDescriptors[port];
            if (LADSPA_IS_PORT_CONTROL(kind))
            {
                controls[port] = portDefault(descriptor->PortRangeHints[port]);
                descriptor->connect_port(handle, port, &controls[port]);
            }
            else if (LADSPA_IS_PORT_INPUT(kind) && audioIn < 2)
                descriptor->connect_port(handle, port, in[audioIn++]);
            else if (LADSPA_IS_PORT_OUTPUT(kind) && audioOut < 2)
                descriptor->connect_port(handle, port, out[audioOut++]);
        }
        if (descriptor->activate)
            descriptor->activate(handle);
        return true;
    }

    ~LadspaPeer()
    {
        if (handle)
        {
            if (descriptor->deactivate)
                descriptor->deactivate(handle);
            descriptor->cleanup(handle);
        }
        if (library)
            dlclose(library);
    }
};

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void sideBySide(benchmark::State &bench, double style)
{
    const unsigned savedCsr = _mm_getcsr();
    _mm_setcsr(savedCsr | 0x8040); // flush-to-zero and denormals-are-zero
    HostInput input(kBlock, false);
    const uint32_t span = input.span;
    std::vector<float> &left = input.left, &right = input.right;

    Rig rig;
    LadspaPeer peer;
    std::vector<float> peerIn[2]{std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> peerOut[2]{std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float *peerInPtrs[2]{peerIn[0].data(), peerIn[1].data()};
    float *peerOutPtrs[2]{peerOut[0].data(), peerOut[1].data()};
    std::string error;
    if (!rig.open(kSampleRate, style, error) ||
        !peer.open(kPeerLibrary, "PlateX2", peerInPtrs, peerOutPtrs, error))
    {
        _mm_setcsr(savedCsr);
        bench.SkipWithError(error.c_str());
        return;
    }
    HostBlock block(kBlock);
    const auto *p = rig.plugin->plugin();
    ThreadRoleScope audioRole(ThreadRole::Audio);

    uint32_t pos = 0;
    auto runPeer = [&]
    {
        std::copy_n(left.data() + pos, kBlock, peerIn[0].data());
        std::copy_n(right.data() + pos, kBlock, peerIn[1].data());
        peer.descriptor->run(peer.handle, kBlock);
        benchmark::DoNotOptimize(peerOut[0][kBlock - 1]);
    };
    auto runOurs = [&]
    {
        benchmark::DoNotOptimize(block.run(p, left.data() + pos, right.data() + pos));
        benchmark::DoNotOptimize(block.outL[kBlock - 1]);
    };
    // A second of both first: tails running, caches warm.
    for (uint32_t b = 0; b < span / kBlock; ++b, pos = (pos + kBlock) % span)
        runPeer(), runOurs();

    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, peers;
    int round = 0;
    for (auto _ : bench)
    {
        Clock::duration oursTime{}, peerTime{};
        for (int b = 0; b < kBlocksPerRound; ++b, pos = (pos + kBlock) % span)
        {
            // Alternate who goes first, so neither always finds the other's leftovers.
            const bool peerFirst = (round + b) % 2 == 0;
            const auto t0 = Clock::now();
            peerFirst ? runPeer() : runOurs();
            const auto t1 = Clock::now();
            peerFirst ? runOurs() : runPeer();
            const auto t2 = Clock::now();
            (peerFirst ? peerTime : oursTime) += t1 - t0;
            (peerFirst ? oursTime : peerTime) += t2 - t1;
        }
        const double frames = static_cast<double>(kBlocksPerRound) * kBlock;
        ours.push_back(std::chrono::duration<double, std::nano>(oursTime).count() / frames);
        peers.push_back(std::chrono::duration<double, std::nano>(peerTime).count() / frames);
        ++round;
    }
    _mm_setcsr(savedCsr);
    bench.counters["drevani_ns_per_frame"] = median(ours);
    bench.counters["platex2_ns_per_frame"] = median(peers);
    bench.counters["ratio"] = median(ours) / median(peers);
}

void BM_SideBySidePlateX2Parabolic(benchmark::State &b)
{
    sideBySide(b, 0);
}
void BM_SideBySidePlateX2Noise(benchmark::State &b)
{
    sideBySide(b, 1);
}

BENCHMARK(BM_SideBySidePlateX2Parabolic)
    ->Iterations(600)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideBySidePlateX2Noise)
    ->Iterations(600)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

} // namespace
