#pragma once

#include <vector>

#include "kestdsp/reverb/drevani-reverb.h"

namespace kestdsp::reverb::testing
{

// A pool handle for the length of one test.
class Handle
{
  public:
    explicit Handle(double sampleRate = 48000.0) : id(kestdsp_drevani_reverb_create(sampleRate)) {}
    ~Handle() { kestdsp_drevani_reverb_destroy(id); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    operator int() const { return id; }

  private:
    int id;
};

struct Params
{
    double mix = 0.43, diffusionSize = 0.35, diffusionAmount = 0.7, delaySize = 0.02;
    double recycle = 0.7, lfoAmplitude = 0.07, lfoBaseSpeed = 0.83, lfoVariation = 0.001;
    double seed = 0, lfoStyle = 0;
};

void setParams(int handle, const Params &p);

struct Frame
{
    double left, right;
};

// A deterministic test signal: a noise burst of `burst` frames, then silence.
std::vector<Frame> burstThenSilence(int burst, int total, double level = 0.5);

// Outputs of feeding `input` frame by frame through process.
std::vector<Frame> render(int handle, const std::vector<Frame> &input);

} // namespace kestdsp::reverb::testing
