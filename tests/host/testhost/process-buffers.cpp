/*
 * Lays out each channel as guard samples, the frame area and more guard samples, and hands the
 * plug-in pointers to frame 0. prepare() refills the guards and marks the output before a call.
 * check() afterwards compares every output sample outside the requested frames against the guard
 * bit pattern, rejects NaN, infinite and subnormal output inside them, and compares the whole
 * input with its snapshot bit for bit.
 */
#include "testhost/process-buffers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kestrivale::drevani::testhost
{
namespace
{
// A value no plug-in produces by chance: compared bit for bit.
constexpr uint32_t kGuardBits = 0x7fa5a5a5u; // a signalling-NaN pattern with a payload

float guardValue()
{
    float f;
    // memcpy reinterprets the bits without undefined behaviour, so the float carries exactly this
    // pattern.
    std::memcpy(&f, &kGuardBits, sizeof f);
    return f;
}

bool isGuard(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits == kGuardBits;
}

bool sameBits(float a, float b)
{
    // Compared bitwise because NaN samples, including the guards, never compare equal with ==.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

ProcessBuffers::ProcessBuffers(uint32_t maxFrames, uint32_t inputChannels, uint32_t outputChannels)
    : capacity(maxFrames)
{
    // Example: maxFrames 512 gives 640 samples per channel, with frame 0 at index 64 and frame 511
    // at index 575.
    const std::size_t total = std::size_t(maxFrames) + 2 * kGuard;
    inStore.assign(inputChannels, std::vector<float>(total, 0.f));
    outStore.assign(outputChannels, std::vector<float>(total, 0.f));
    inSnapshot.assign(inputChannels, std::vector<float>(total, 0.f));
    for (auto &c : inStore)
    {
        std::fill(c.begin(), c.begin() + kGuard, guardValue());
        std::fill(c.end() - kGuard, c.end(), guardValue());
        inPtrs.push_back(c.data() + kGuard);
    }
    for (auto &c : outStore)
        outPtrs.push_back(c.data() + kGuard);

    // With zero channels the port gets a null data32 instead of a pointer into an empty vector.
    inBuf.data32 = inPtrs.empty() ? nullptr : inPtrs.data();
    inBuf.channel_count = inputChannels;
    outBuf.data32 = outPtrs.empty() ? nullptr : outPtrs.data();
    outBuf.channel_count = outputChannels;
}

void ProcessBuffers::prepare(uint32_t frames)
{
    for (std::size_t c = 0; c < inStore.size(); ++c)
    {
        // Keep the input guards intact even if a test wrote over them by mistake.
        std::fill(inStore[c].begin(), inStore[c].begin() + kGuard, guardValue());
        std::fill(inStore[c].end() - kGuard, inStore[c].end(), guardValue());
        inSnapshot[c] = inStore[c];
    }
    for (auto &c : outStore)
    {
        // Every sample first gets the guard value, then frames 0..frames-1 become NaN. With frames
        // 256 of 512, indices 320..639 keep the guard, so writes into unused capacity count as
        // outside the frame count.
        std::fill(c.begin(), c.end(), guardValue());
        std::fill(c.begin() + kGuard, c.begin() + kGuard + frames,
                  std::numeric_limits<float>::quiet_NaN());
    }
}

std::vector<std::string> ProcessBuffers::check(uint32_t frames, bool outputValid) const
{
    std::vector<std::string> faults;
    const auto tag = [](const char *what, std::size_t ch, long frame)
    {
        return std::string(what) + " channel " + std::to_string(ch) + " frame " +
               std::to_string(frame);
    };
    for (std::size_t c = 0; c < outStore.size(); ++c)
    {
        const auto &buf = outStore[c];
        for (std::size_t i = 0; i < buf.size(); ++i)
        {
            // Negative frames are the leading guard; frames at or past the count are unused
            // capacity or the trailing guard.
            const long frame = long(i) - long(kGuard);
            const bool inside = frame >= 0 && frame < long(frames);
            if (!inside)
            {
                // Only the exact guard bits pass, so any other value there, even a different NaN,
                // means the plug-in wrote it.
                if (!isGuard(buf[i]))
                {
                    faults.push_back(tag("write outside the frame count: output", c, frame));
                    break;
                }
                continue;
            }
            if (!outputValid)
                continue;
            const float v = buf[i];
            if (std::isnan(v))
                faults.push_back(tag("NaN (or unwritten frame) in output", c, frame));
            else if (std::isinf(v))
                faults.push_back(tag("infinite sample in output", c, frame));
            else if (std::fpclassify(v) == FP_SUBNORMAL)
                faults.push_back(tag("subnormal sample in output", c, frame));
            else
                continue;
            break; // one report per channel is enough
        }
    }
    for (std::size_t c = 0; c < inStore.size(); ++c)
    {
        // The guards are compared too, so input writes before frame 0 or past capacity are also
        // caught.
        for (std::size_t i = 0; i < inStore[c].size(); ++i)
        {
            if (!sameBits(inStore[c][i], inSnapshot[c][i]))
            {
                faults.push_back(tag("input buffer changed:", c, long(i) - long(kGuard)));
                break;
            }
        }
    }
    return faults;
}
} // namespace kestrivale::drevani::testhost
