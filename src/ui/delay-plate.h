#pragma once

// The delay display's picture ("plate"): a 512 x 128 RGB image per plug-in
// instance, kept in a process-wide store keyed by the address of that
// instance's audio-to-UI ring, so a reopened editor finds the picture as it
// was left. Each report of the fourteen delay-line positions fades the whole
// plate and adds one soft-edged bar per line.
//
// Threads: message thread only, like every editor; the store takes no lock.

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace kestrivale::drevani::ui::delayplate
{

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 128;
inline constexpr int kLines = 14;
// Each report keeps 29.6 % of every channel: at about 60 reports a second
// a bar is gone after four or five reports, which draws short trails.
inline constexpr float kFade = 0.296f;
// Bars are as wide on the plate as 2 pixels of the 234-pixel editor face.
inline constexpr float kWidthDivisor = 234.f;
inline const juce::Colour kStartColour{0xFF000004u};

// The plate for a key, made (or made again when it is not a valid
// 512 x 128 image) filled with kStartColour.
juce::Image &delayPlateFor(const void *key);

// Forgets the plate of a plug-in instance that is going away, so its memory
// is freed and a later instance at the same address starts blank. Safe to
// call for a key without a plate.
void releaseDelayPlate(const void *key);

// One channel after one report's fade: truncated toward zero.
std::uint8_t fadeChannel(std::uint8_t c);

// One plate column a bar touches and how much of the bar covers it (0..1].
struct BarColumn
{
    int x;
    float coverage;
};
// The columns of a line at position t (limited to 0..1) on a plate W wide;
// none for a NaN position.
std::vector<BarColumn> barColumns(float t, int plateWidth);

// Amounts a bar adds at a coverage: warm for even lines, cool for odd ones.
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};
Rgb barAmounts(int line, float coverage);

// Fades the plate once and draws the fourteen bars of one report into it.
// Works on any RGB or ARGB image, following its pixel stride.
void applyReport(juce::Image &plate, const float *times);

} // namespace kestrivale::drevani::ui::delayplate
