/*
 * Loads an audio file through libsndfile into a StereoSignal and writes a StereoSignal out as a
 * two-channel WAV file. Both functions hold the libsndfile handle in a unique_ptr whose deleter
 * calls sf_close, so each return path closes it. On failure each returns false with a message in
 * `error`.
 */
#include "render/wav-file.h"

#include <sndfile.h>

#include <memory>

namespace kestrivale::drevani::render
{
namespace
{
struct SndFileCloser
{
    void operator()(SNDFILE *f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;
} // namespace

bool readAudioFile(const std::string &path, StereoSignal &signal, std::string &error)
{
    SF_INFO info{};
    // On failure sf_open returns null, so sf_strerror(nullptr) reports libsndfile's global error.
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
    {
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0)
    {
        error = "'" + path + "' has no usable audio";
        return false;
    }
    // Read in pieces: a file's frame count may be unknown or wrong.
    constexpr sf_count_t kChunk = 4096;
    // Holds kChunk interleaved frames; with 6 channels that is 4096 × 6 = 24576 floats.
    std::vector<float> chunk(std::size_t(kChunk) * std::size_t(info.channels));
    // Reset first so a reused signal does not keep earlier samples ahead of the appended ones.
    signal = {};
    signal.sampleRate = info.samplerate;
    signal.fileChannels = info.channels;
    for (;;)
    {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunk);
        // Zero or less means end of data or a read error; sf_error below tells them apart.
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f)
        {
            const float *frame = chunk.data() + std::size_t(f) * std::size_t(info.channels);
            signal.left.push_back(frame[0]);
            // Only channels 0 and 1 are taken. A mono frame's single sample goes to both sides.
            signal.right.push_back(info.channels > 1 ? frame[1] : frame[0]);
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    {
        error = "error reading '" + path + "': " + sf_strerror(file.get());
        return false;
    }
    return true;
}

bool writeWavFile(const std::string &path, const StereoSignal &signal, bool floatSamples,
                  std::string &error)
{
    SF_INFO info{};
    info.samplerate = signal.sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (floatSamples ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    SndFilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file)
    {
        error = "cannot write '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // Without this, samples beyond full scale wrap around in PCM files.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

    // The shorter channel sets the frame count. Extra samples in the longer one are dropped.
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    std::vector<float> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
    {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    // A short write count is treated as failure.
    if (sf_writef_float(file.get(), interleaved.data(), sf_count_t(frames)) != sf_count_t(frames))
    {
        error = "error writing '" + path + "': " + sf_strerror(file.get());
        return false;
    }
    return true;
}
} // namespace kestrivale::drevani::render
