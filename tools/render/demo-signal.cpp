#include "render/demo-signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrivale::drevani::render
{
namespace
{
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// A small linear congruential generator: reproducible noise on every platform.
class Noise
{
  public:
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.f - 1.f;
    }

  private:
    uint32_t state{0x5eed1234u};
};

void addKick(StereoSignal &s, std::size_t at, float pan)
{
    // A sine falling from 110 Hz to 45 Hz with a 120 ms decay: the body of a kick.
    double phase = 0;
    for (std::size_t i = 0; i < std::size_t(kRate * 0.4) && at + i < s.left.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double freq = 45.0 + 65.0 * std::exp(-t / 0.03);
        phase += 2 * kPi * freq / kRate;
        const float v = float(0.9 * std::sin(phase) * std::exp(-t / 0.12));
        s.left[at + i] += v * (1.f - pan);
        s.right[at + i] += v * (1.f + pan);
    }
}

void addSnap(StereoSignal &s, std::size_t at, float pan, Noise &noise)
{
    // Noise with a 25 ms decay, lightly high-passed: a snare-like crack.
    float previous = 0;
    for (std::size_t i = 0; i < std::size_t(kRate * 0.2) && at + i < s.left.size(); ++i)
    {
        const double t = double(i) / kRate;
        const float n = noise.next();
        const float v = float(0.5 * std::exp(-t / 0.025)) * (n - 0.6f * previous);
        previous = n;
        s.left[at + i] += v * (1.f - pan);
        s.right[at + i] += v * (1.f + pan);
    }
}

void addPluck(StereoSignal &s, std::size_t at, double freq, float pan, Noise &noise)
{
    // Karplus-Strong: a noise burst circulating in a delay line of one period, averaged
    // each pass, so the string loses its highs as it decays.
    const std::size_t period = std::max<std::size_t>(2, std::size_t(kRate / freq));
    std::vector<float> line(period);
    for (auto &x : line)
        x = noise.next() * 0.4f;
    std::size_t idx = 0;
    for (std::size_t i = 0; i < std::size_t(kRate * 1.2) && at + i < s.left.size(); ++i)
    {
        const std::size_t nextIdx = (idx + 1) % period;
        const float v = line[idx];
        line[idx] = 0.498f * (line[idx] + line[nextIdx]);
        idx = nextIdx;
        s.left[at + i] += v * (1.f - pan);
        s.right[at + i] += v * (1.f + pan);
    }
}
} // namespace

StereoSignal makeDemoSignal()
{
    StereoSignal s;
    s.sampleRate = kRate;
    const std::size_t frames = std::size_t(kRate * 4.0);
    s.left.assign(frames, 0.f);
    s.right.assign(frames, 0.f);
    Noise noise;
    const auto at = [](double seconds) { return std::size_t(seconds * kRate); };

    addKick(s, at(0.00), 0.f);
    addSnap(s, at(0.50), -0.4f, noise);
    addKick(s, at(1.00), 0.f);
    addPluck(s, at(1.25), 220.0, 0.5f, noise);
    addSnap(s, at(1.50), 0.4f, noise);
    addPluck(s, at(1.75), 329.63, -0.5f, noise);
    addPluck(s, at(2.00), 440.0, 0.2f, noise);
    // The last second stays silent so the reverb's tail is heard on its own.

    float peak = 0;
    for (std::size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
    // Half of full scale leaves room for the reverb's build-up.
    const float gain = peak > 0 ? 0.5f / peak : 1.f;
    for (std::size_t i = 0; i < frames; ++i)
    {
        s.left[i] *= gain;
        s.right[i] *= gain;
    }
    return s;
}
} // namespace kestrivale::drevani::render
