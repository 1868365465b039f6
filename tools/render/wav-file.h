#pragma once

#include <string>
#include <vector>

namespace kestrivale::drevani::render
{
// A stereo signal at one sample rate. Mono files are read into both channels; files
// with more channels give their first two.
struct StereoSignal
{
    std::vector<float> left, right;
    int sampleRate{48000};
    int fileChannels{2}; // how many channels the file had
};

// Reads any format libsndfile knows; false with the reason in `error`.
bool readAudioFile(const std::string &path, StereoSignal &signal, std::string &error);

// Writes a stereo WAV file, 24-bit PCM (clipped to full scale) or 32-bit float.
bool writeWavFile(const std::string &path, const StereoSignal &signal, bool floatSamples,
                  std::string &error);
} // namespace kestrivale::drevani::render
