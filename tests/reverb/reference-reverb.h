/*
 * A test-side model of the reverb that keeps its whole state in plain members: kLineCount delay
 * lines, each a float ring of kRingSize samples with its own write index, gain, length and
 * modulation phase, plus the set and derived parameter values. A caller constructs or resets it
 * with a sample rate, sets the parameters, then feeds one stereo frame at a time through process
 * or processBlockFrame. After each frame it reads the results through the accessors, which return
 * the values that frame stored. The two per-frame entry points differ only in the flag they hand
 * to frame as lengthFirst.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "kestdsp/reverb/drevani-state.h"

namespace kestdsp::reverb::testing
{

// The reverb written the plain way, one operation after another, with full
// ring clears and libm floors. The tuned library must match it bit for bit.
class ReferenceReverb
{
  public:
    explicit ReferenceReverb(double sampleRate);
    void reset(double sampleRate);
    void setParams(double mix, double diffusionSize, double diffusionAmount, double delaySize,
                   double recycle, double lfoAmplitude, double lfoBaseSpeed, double lfoVariation,
                   double seed, double lfoStyle);
    void process(double inputLeft, double inputRight) { frame(inputLeft, inputRight, false); }
    // One frame as the block interface forms its read positions.
    void processBlockFrame(double inputLeft, double inputRight)
    {
        frame(inputLeft, inputRight, true);
    }

    double left() const { return outLeft; }
    double right() const { return outRight; }
    double wetL() const { return wetLeft; }
    double wetR() const { return wetRight; }
    double wet() const { return wetMono; }
    bool idle() const { return isIdle; }

  private:
    struct Line
    {
        // Every line starts with a zero-filled ring of kRingSize samples, so a fresh object reads
        // silence from any position.
        std::vector<float> buffer = std::vector<float>(kRingSize, 0.0f);
        int writeIndex = 0;
        double gain = 0, length = 0, phase = 0, increment = 0, depth = 0;
        double lengthFactor = 0, periodFactor = 0;
        std::uint32_t noiseSeed = 0, style = 0;
    };

    void reseed(int newSeed);
    void geometry();
    void smooth();
    double shape(const Line &line) const;
    double read(Line &line, double m, bool lengthFirst);
    void frame(double l, double r, bool lengthFirst);

    Line lines[kLineCount];
    double sampleRate = 48000, inverseSampleRate = 0;
    double wetLeft = 0, wetRight = 0, outLeft = 0, outRight = 0, wetMono = 0;
    bool isIdle = true;
    double silenceTime = 0, holdTime = 1;
    double mix = 0, diffusionSize = 0, diffusionAmount = 0, delaySize = 0, recycle = 0;
    double lfoAmplitude = 0, lfoBaseSpeed = 0, lfoVariation = 0;
    std::uint32_t lfoStyle = 0;
    std::int32_t seed = 0;
    double sDiffusionSize = 0, sDelaySize = 0, sLfoAmplitude = 0, sLfoBaseSpeed = 0,
           sLfoVariation = 0;
    double coefficient = 0;
};

} // namespace kestdsp::reverb::testing
